// The HEX page and the diagnostics panel under the largest data they show: RefreshCfgGrid plus
// HexPage::refresh of the biggest template image, and one showSnapshot for a PV-X module.
// Prints min / median / max milliseconds of the runs, each against the bound of one 16 ms frame.
// WG_BENCH_QUICK=1: a few runs only.
#include "BenchKit.h"

#include "config/ConfigText.h"
#include "diagnostics/DiagnosticsPanel.h"
#include "hex/HexPage.h"
#include "session/ConfigSession.h"
#include "service/ModuleTypes.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTableView>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

template <class F>
std::vector<double> timeRuns(int runs, F &&f)
{
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        f(i);
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    return ms;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const bool quick = qEnvironmentVariableIntValue("WG_BENCH_QUICK") == 1;
    const int runs = quick ? 3 : 50;

    // The template with the most registers.
    QString largest;
    TDataw image;
    for (const QFileInfo &f : QDir(QStringLiteral(WG_SOURCE_DIR "/templates")).entryInfoList({"*.dcfg"}, QDir::Files)) {
        TDataw candidate;
        if (ReadConfigFile(f.absoluteFilePath(), candidate).ok && ImageValueCount(candidate) > ImageValueCount(image)) {
            image = candidate;
            largest = f.fileName();
        }
    }
    ConfigSession session;
    session.hex.templateSave = nullptr;
    session.ConfigImage = image;
    session.RefreshCfgGrid();
    HexPage page(session);
    page.resize(1100, 700);
    page.show();
    auto *grid = page.findChild<QTableView *>(QStringLiteral("cxTVCfg"));
    QApplication::processEvents();

    const auto core = timeRuns(runs, [&](int) { session.RefreshCfgGrid(); });
    const auto refresh = timeRuns(runs, [&](int) {
        session.RefreshCfgGrid();
        page.refresh();
        grid->viewport()->grab();
    });
    const auto apply = timeRuns(runs, [&](int) { page.apply(); });
    page.refresh();
    const auto scroll = timeRuns(runs, [&](int i) {
        grid->scrollTo(grid->model()->index(i % 2 ? grid->model()->rowCount() - 1 : 0, 2));
        grid->viewport()->grab();
    });

    TReadThread thread;
    DiagnosticsPanel panel(thread);
    panel.show();
    Snapshot s;
    s.running = s.online = s.identified = s.statusValid = true;
    s.moduleType = ModuleType::WGXU;
    s.status.assign(std::size_t(ModuleInfo(ModuleType::WGXU).statusRegisters), 0);
    s.status[0] = 0x0011;
    QApplication::processEvents();
    const auto tick = timeRuns(runs, [&](int i) {
        // A different block each time, so every cell really changes.
        for (std::size_t r = 2; r < s.status.size(); ++r)
            s.status[r] = quint16(i * 7919 + r);
        panel.showSnapshot(s);
        panel.grab();
    });

    std::printf("template %s: %zu registers, %d grid rows\n", qPrintable(largest), ImageValueCount(image),
                grid->model()->rowCount());
    std::printf("each bound: one 16 ms frame\n");
    benchkit::printRow("RefreshCfgGrid (grid model only)", core, "ms", 2);
    benchkit::printRow("RefreshCfgGrid + HexPage + paint", refresh, "ms", 2);
    benchkit::printRow("HexPage::apply (Apply_Hex)", apply, "ms", 2);
    benchkit::printRow("grid scroll end to end + paint", scroll, "ms", 2);
    benchkit::printRow("showSnapshot PV-X + paint", tick, "ms", 2);
    return 0;
}
