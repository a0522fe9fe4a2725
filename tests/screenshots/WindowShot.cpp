// wgconf-shot: a picture of the window for the documentation. Starts a simulated module of TYPE on a
// pseudo-terminal, switches the exchange on, waits until the window has settled on the page asked
// for, saves the window to FILE and quits. Boxes are recorded, never shown, so nothing stops it.
//   wgconf-shot --simulate TYPE [--page main|cfg|hex] [--tab NAME] [--check NAME] [--lang ru|en] [--palette dark] FILE
#include "main/AppSetup.h"
#include "main/TfrmMain.h"

#include "RecordingPrompter.h"
#include "service/Log.h"
#include "service/ModuleTypes.h"
#include "sim/SimServer.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>

#include <cstdio>
#include <memory>

namespace {

// A value cell in focus, so the HEX picture shows its read-outs too.
void focusFirstValue(TfrmMain &window)
{
    auto *grid = window.findChild<QTableView *>(QStringLiteral("cxTVCfg"));
    if (!grid)
        return;
    for (int r = 0; r < grid->model()->rowCount(); ++r) {
        const QModelIndex cell = grid->model()->index(r, 3);
        if (!cell.data().toString().trimmed().isEmpty()) {
            grid->setFocus();
            grid->setCurrentIndex(cell);
            return;
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Saves a picture of the window online with a simulated module."));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("simulate"), QStringLiteral("Module type to simulate."), QStringLiteral("TYPE")});
    parser.addOption({QStringLiteral("page"), QStringLiteral("main, cfg or hex."), QStringLiteral("PAGE"), QStringLiteral("main")});
    parser.addOption({QStringLiteral("tab"), QStringLiteral("On the cfg page: the configuration tab to show (its object name)."), QStringLiteral("NAME")});
    parser.addOption({QStringLiteral("check"), QStringLiteral("On the cfg page: a check box to tick (its object name); may be repeated."), QStringLiteral("NAME")});
    parser.addOption({QStringLiteral("lang"), QStringLiteral("Interface language: ru or en."), QStringLiteral("LANG")});
    parser.addOption({QStringLiteral("palette"), QStringLiteral("dark: the Fusion style with a dark palette."), QStringLiteral("NAME")});
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("The picture to write (.png)."));
    parser.process(app);
    appsetup::setupApplication(parser.value(QStringLiteral("lang")));
    if (parser.value(QStringLiteral("palette")) == QLatin1String("dark"))
        appsetup::useDarkPalette();
    const std::optional<ModuleType> type = ParseModuleType(parser.value(QStringLiteral("simulate")));
    if (parser.positionalArguments().size() != 1 || !type || *type == ModuleType::Undefined) {
        std::fprintf(stderr, "usage: wgconf-shot --simulate TYPE [--page main|cfg|hex] [--tab NAME] [--check NAME] [--lang ru|en] [--palette dark] FILE\n");
        return 2;
    }
    const QString file = parser.positionalArguments().constFirst();
    const QString pageName = parser.value(QStringLiteral("page"));

    static RecordingPrompter unattended;
    Prompter::install(&unattended);

    auto windowOwner = std::make_unique<TfrmMain>();
    TfrmMain &window = *windowOwner;
    wgsim::SimOptions o;
    o.moduleType = *type;
    o.address = window.portProperties().RTU;
    wgsim::SimServer sim(o);
    QString err;
    if (!sim.startPty(&err)) {
        std::fprintf(stderr, "wgconf-shot: cannot start the simulated module: %s\n", qPrintable(err));
        return 1;
    }
    window.selectPort(sim.endpoint());
    AddLog(QStringLiteral("Имитатор модуля %1 на %2").arg(ModuleInfo(o.moduleType).selectorText, sim.endpoint()));

    window.show();
    window.FormShow({});
    window.findChild<QAction *>(QStringLiteral("ActRefreshEnable"))->setChecked(true);
    auto *pages = window.findChild<QTabWidget *>(QStringLiteral("cxPageControl1"));
    QElapsedTimer started;
    started.start();
    int settle = 0;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &window, [&] {
        const auto s = window.thread().snapshot();
        if (!(s->identified && s->statusValid) && started.elapsed() < 20000)
            return;
        if (settle == 0) {
            if (pageName == QLatin1String("cfg")) {
                pages->setCurrentIndex(1);
                const QString tab = parser.value(QStringLiteral("tab"));
                auto *config = window.findChild<QTabWidget *>(QStringLiteral("cxPageControl2"));
                if (!tab.isEmpty() && config)
                    if (QWidget *w = config->findChild<QWidget *>(tab))
                        config->setCurrentWidget(w);
            }
            else if (pageName == QLatin1String("hex")) {
                pages->setCurrentIndex(2);
                focusFirstValue(window);
            }
        }
        // Once the page shows what was read (a second reading may undo an earlier click).
        if (settle >= 4)
            for (const QString &name : parser.values(QStringLiteral("check")))
                if (auto *b = window.findChild<QAbstractButton *>(name); b && b->isEnabled() && !b->isChecked())
                    b->click();
        // A few more refresh ticks so tables and the indicator show the module.
        if (++settle < 12)
            return;
        poll.stop();
        const bool ok = window.grab().save(file);
        std::fprintf(stderr, "wgconf-shot: %s %s\n", ok ? "saved" : "could not save", qPrintable(file));
        window.close();
        QCoreApplication::exit(ok ? 0 : 1);
    });
    poll.start(250);
    const int rc = app.exec();
    windowOwner.reset();   // the exchange thread lets go of the port before the simulated module goes
    sim.stop();
    return rc;
}
