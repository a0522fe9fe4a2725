// Time of one register-grid rebuild plus the page refresh of the largest template (WG-Х.R: every
// controller area), as the window runs them after a configuration read. The bound: both within
// one 16 ms frame. Prints min / median / max of the runs (after one warm-up run).
#include "BenchKit.h"

#include "config/ConfigText.h"
#include "hexgrid/CfgGrid.h"
#include "pages/ConfigPages.h"
#include "dataexchange/DataExchangePages.h"
#include "service/Log.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir home;
    qputenv("WGCONF_HOME", home.path().toUtf8());
    LogHub::setFileEnabled(false);

    const QString path = QStringLiteral(WG_SOURCE_DIR "/templates/WG-Х.R.dcfg");
    TDataw source;
    const ConfigReadResult r = ReadConfigFile(path, source);
    if (!r.ok) {
        std::fprintf(stderr, "cannot read %s: %s\n", qPrintable(path), qPrintable(r.error));
        return 1;
    }
    std::size_t registers = 0;
    for (const TDatawRec &b : source)
        registers += b.Values.size();

    ConfigPages pages;
    DataExchangePages exchange;
    pages.setDataExchangePages(&exchange);
    pages.templateSave = nullptr;
    CfgGrid grid;

    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : (benchkit::quick() ? 10 : 50);
    std::vector<double> grid_ms, pages_ms, total_ms;
    for (int i = 0; i < runs + 1; ++i) {
        TDataw image = source;
        QElapsedTimer t;
        t.start();
        grid.RefreshCfgGrid(image);
        const qint64 g = t.nsecsElapsed();
        pages.RefreshControls(image, ModuleType::WGXR);
        const qint64 all = t.nsecsElapsed();
        if (i == 0)
            continue;   // warm-up
        grid_ms.push_back(double(g) / 1e6);
        pages_ms.push_back(double(all - g) / 1e6);
        total_ms.push_back(double(all) / 1e6);
    }
    std::printf("pages_refresh: template WG-Х.R, %zu blocks, %zu registers, %d runs\n", source.size(), registers, runs);
    benchkit::printRow("RefreshCfgGrid", grid_ms, "ms");
    benchkit::printRow("RefreshControls", pages_ms, "ms");
    benchkit::printRow("both", total_ms, "ms (bound: one 16 ms frame)");
    return 0;
}
