// Switching the "Конфигурация" pages of the largest controller (WG-Х.R) to its IO Scanner page
// with a full tree (112 descriptors) and back, with the apply and refresh the window runs around
// it, painted offscreen; there and back alternate. The bound: a switch within one 16 ms frame.
// Prints min / median / max of the rounds. WG_BENCH_QUICK=1: few rounds.
#include "BenchKit.h"

#include "config/ConfigText.h"
#include "pageviews/ConfigPagesWidget.h"
#include "session/ConfigSession.h"
#include "dataexchange/DataExchangePages.h"
#include "dataexchange/IoScannerModel.h"
#include "service/Log.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTabWidget>
#include <QTemporaryDir>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <vector>

namespace {

// 112 enabled Word descriptors over the three groups, eight per device.
void addFullScanner(TDataw &image)
{
    TDatawRec header{0xC100, std::vector<std::uint16_t>(256, 0)};
    header.Values[1] = 112 | (3 << 8);
    TDatawRec area{0xC200, {}};
    for (int n = 0; n < 112; ++n) {
        std::vector<std::uint16_t> d(32, 0);
        const int group = n % 3;
        d[0] = std::uint16_t(0x0100 | (group >= 1 ? 0x40 : 0) | (group == 2 ? 0x80 : 0) | 0x1000);
        d[1] = 100;
        d[4] = std::uint16_t(1 + n / 8);
        d[5] = std::uint16_t(n * 4);
        d[6] = std::uint16_t(n * 4);
        d[7] = std::uint16_t(2 | (4 << 8));
        area.Values.insert(area.Values.end(), d.begin(), d.end());
    }
    // The template's own IO Scanner area, if any, gives way to the full one.
    std::erase_if(image, [](const TDatawRec &b) { return b.Start >= 0xC100 && b.Start < 0xD000; });
    image.push_back(header);
    image.push_back(area);
}

// CPU time of this thread in ms: on a loaded machine wall time also counts other programs.
double cpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir home;
    qputenv("WGCONF_HOME", home.path().toUtf8());
    LogHub::setFileEnabled(false);
    const bool quick = qEnvironmentVariableIntValue("WG_BENCH_QUICK") == 1;
    const int rounds = quick ? 5 : 100;

    ConfigSession session;
    session.pages.templateSave = nullptr;
    const QString path = QStringLiteral(WG_SOURCE_DIR "/templates/WG-Х.R.dcfg");
    if (!ReadConfigFile(path, session.ConfigImage).ok) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
        return 1;
    }
    addFullScanner(session.ConfigImage);
    session.CurModuleType = ModuleType::WGXR;

    ConfigPagesWidget widget(session);
    widget.resize(600, 400);
    widget.show();
    session.RefreshCfgGrid();
    session.RefreshControls();
    widget.refresh();
    QTabWidget *tabs = widget.pageControl();
    QWidget *scanner = widget.findChild<QWidget *>(QStringLiteral("TS_Cfg_IO_Scanner"));
    QWidget *system = widget.findChild<QWidget *>(QStringLiteral("TS_System"));
    app.processEvents();

    std::vector<double> to, back, toCpu, backCpu;
    QElapsedTimer t;
    for (int i = 0; i < rounds; ++i) {
        double c = cpuMs();
        t.start();
        tabs->setCurrentWidget(scanner);
        widget.repaint();
        app.processEvents();
        to.push_back(double(t.nsecsElapsed()) / 1e6);
        toCpu.push_back(cpuMs() - c);

        // Back, as leaving and entering "Конфигурация" does it: apply, then show the image again.
        c = cpuMs();
        t.start();
        widget.commitPendingEdits();
        session.Apply_Cfg(session.CurModuleType, QString());
        session.RefreshControls();
        widget.refresh();
        tabs->setCurrentWidget(system);
        widget.repaint();
        app.processEvents();
        back.push_back(double(t.nsecsElapsed()) / 1e6);
        backCpu.push_back(cpuMs() - c);
    }
    const int shown = int(widget.exchangePages().ioScanner().descriptorNodes().size());
    std::printf("IO Scanner page (%d descriptors in the tree), %d rounds\n", shown, rounds);
    if (shown != 112) {
        std::fprintf(stderr, "expected a full tree of 112 descriptors\n");
        return 1;
    }
    benchkit::printRow("to IO Scanner, wall", to, "ms", 2);
    benchkit::printRow("to IO Scanner, CPU", toCpu, "ms", 2);
    benchkit::printRow("back + apply + refresh, wall", back, "ms", 2);
    benchkit::printRow("back + apply + refresh, CPU", backCpu, "ms", 2);
    std::printf("  per switch, median CPU: %.2f ms of a 16 ms frame (bound)\n",
                (benchkit::spread(toCpu).median + benchkit::spread(backCpu).median) / 2.0);
    return 0;
}
