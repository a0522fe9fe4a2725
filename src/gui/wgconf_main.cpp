// wgconf: the window. Options besides an optional configuration file (*.cfg):
//   --simulate TYPE      an in-process simulated module on a pseudo-terminal, selected as the port
//   --screenshot FILE    (hidden) switch the exchange on, wait until the window has settled, save it, quit
//   --page main|cfg|hex  (hidden, with --screenshot) the page to show
//   --palette dark       (hidden) a dark palette, as on a dark desktop
//   --lang ru|en         the interface language
#include "main/TfrmMain.h"

#include "main/AppSetup.h"

#include "common/Prompter.h"

#include "service/Log.h"
#include "service/ModuleTypes.h"

#include <QAction>
#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>

#include <cstdio>
#include <memory>

#ifdef WGCONF_HAVE_SIM
#include "sim/SimServer.h"
#endif

int main(int argc, char **argv)
{
    QApplication app(argc, argv);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Configurator of the WG controllers and I/O modules"));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("simulate"), QStringLiteral("Start a simulated module of TYPE (WG-43, WG-03, ...) on a pseudo-terminal."),
                      QStringLiteral("TYPE")});
    QCommandLineOption shot(QStringLiteral("screenshot"), QString(), QStringLiteral("FILE"));
    shot.setFlags(QCommandLineOption::HiddenFromHelp);
    QCommandLineOption page(QStringLiteral("page"), QString(), QStringLiteral("PAGE"));
    page.setFlags(QCommandLineOption::HiddenFromHelp);
    // (hidden) "dark": the Fusion style with a dark palette, to look at the window as on a dark desktop
    QCommandLineOption palette(QStringLiteral("palette"), QString(), QStringLiteral("NAME"));
    palette.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(shot);
    parser.addOption(page);
    parser.addOption(palette);
    parser.addPositionalArgument(QStringLiteral("file.cfg"), QStringLiteral("Configuration file to open."));
    QCommandLineOption lang(QStringLiteral("lang"), QStringLiteral("Interface language: ru or en (default: the setting, else the system's)."),
                            QStringLiteral("LANG"));
    parser.addOption(lang);
    parser.process(app);
    appsetup::setupApplication(parser.value(lang));
    if (parser.value(palette) == QLatin1String("dark"))
        appsetup::useDarkPalette();

    auto windowOwner = std::make_unique<TfrmMain>();
    TfrmMain &window = *windowOwner;

#ifdef WGCONF_HAVE_SIM
    std::unique_ptr<wgsim::SimServer> sim;
    if (parser.isSet(QStringLiteral("simulate"))) {
        wgsim::SimOptions o;
        const std::optional<ModuleType> type = ParseModuleType(parser.value(QStringLiteral("simulate")));
        if (!type || *type == ModuleType::Undefined) {
            std::fprintf(stderr, "wgconf: --simulate: unknown module type '%s'\n",
                         qPrintable(parser.value(QStringLiteral("simulate"))));
            return 2;
        }
        o.moduleType = *type;
        o.address = window.portProperties().RTU;
        sim = std::make_unique<wgsim::SimServer>(o);
        QString err;
        if (!sim->startPty(&err)) {
            std::fprintf(stderr, "wgconf: cannot start the simulated module: %s\n", qPrintable(err));
            return 1;
        }
        window.selectPort(sim->endpoint());
        AddLog(QStringLiteral("Имитатор модуля %1 на %2").arg(ModuleInfo(o.moduleType).selectorText, sim->endpoint()));
    }
#else
    if (parser.isSet(QStringLiteral("simulate"))) {
        std::fprintf(stderr, "wgconf: built without the simulated module\n");
        return 2;
    }
#endif

    window.show();
    window.FormShow(parser.positionalArguments());

    if (parser.isSet(shot)) {
        // Unattended: a box must not stop the picture; the boxes are only recorded.
        static RecordingPrompter unattended;
        Prompter::install(&unattended);
        const QString file = parser.value(shot);
        const QString pageName = parser.value(page);
        auto *exchange = window.findChild<QAction *>(QStringLiteral("ActRefreshEnable"));
        exchange->setChecked(true);
        auto *pages = window.findChild<QTabWidget *>(QStringLiteral("cxPageControl1"));
        auto started = std::make_shared<QElapsedTimer>();
        started->start();
        auto *poll = new QTimer(&window);
        QObject::connect(poll, &QTimer::timeout, &window, [&, started, poll, file, pageName, pages] {
            const auto s = window.thread().snapshot();
            const bool ready = s->identified && s->statusValid;
            if (!ready && started->elapsed() < 20000)
                return;
            static int settle = 0;
            if (settle == 0) {
                if (pageName == QLatin1String("cfg"))
                    pages->setCurrentIndex(1);
                else if (pageName == QLatin1String("hex")) {
                    pages->setCurrentIndex(2);
                    // A value cell in focus, so the picture shows its read-outs too.
                    if (auto *grid = window.findChild<QTableView *>(QStringLiteral("cxTVCfg"))) {
                        for (int r = 0; r < grid->model()->rowCount(); ++r) {
                            const QModelIndex cell = grid->model()->index(r, 3);
                            if (!cell.data().toString().trimmed().isEmpty()) {
                                grid->setFocus();
                                grid->setCurrentIndex(cell);
                                break;
                            }
                        }
                    }
                }
            }
            // Two more refresh ticks so tables and the indicator show the module.
            if (++settle < 12)
                return;
            poll->stop();
            const bool ok = window.grab().save(file);
            std::fprintf(stderr, "wgconf: %s %s\n", ok ? "saved" : "could not save", qPrintable(file));
            window.close();
            QCoreApplication::exit(ok ? 0 : 1);
        });
        poll->start(250);
    }
    const int rc = app.exec();
    windowOwner.reset();   // the exchange thread lets go of the port before the simulated module goes
#ifdef WGCONF_HAVE_SIM
    if (sim)
        sim->stop();
#endif
    return rc;
}
