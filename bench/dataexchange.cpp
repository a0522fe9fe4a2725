// Refresh and write-back of a full IO Scanner (112 descriptors) and a full IOSSD table (63),
// as the window does on every page switch and configuration apply; refresh and apply alternate.
// The bound: refresh + apply within one 16 ms frame. Prints min / median / max of the runs.
#include "BenchKit.h"

#include "dataexchange/DataExchangePages.h"
#include "dataexchange/IoScannerModel.h"
#include "dataexchange/IossdModel.h"

#include <QCoreApplication>

#include <chrono>
#include <cstdio>
#include <random>

namespace {

TDataw fullImage()
{
    std::mt19937 rng(1);
    auto any = [&](int hi) { return std::uint16_t(std::uniform_int_distribution<int>(0, hi)(rng)); };
    TDataw img;
    TDatawRec header{0xC100, std::vector<std::uint16_t>(256, 0)};
    header.Values[1] = 112 | 3 << 8;
    img.push_back(header);
    TDatawRec body{0xC200, std::vector<std::uint16_t>(112 * 32, 0)};
    for (int k = 0; k < 112; ++k) {
        std::uint16_t *d = body.Values.data() + 32 * k;
        d[0] = std::uint16_t(0x3340 | (k % 3 == 0 ? 0x80 : 0));   // bus or port, read+write, both logs
        d[1] = 100;
        d[4] = std::uint16_t(k % 8);
        d[5] = any(0xFFFF);
        d[6] = std::uint16_t(8 * k);
        d[7] = 0x0802;   // Word, 8 registers
        for (int i = 8; i < 32; ++i)
            d[i] = any(0xFFFF);
    }
    img.push_back(body);
    TDatawRec iossd{0xE800, std::vector<std::uint16_t>(64 * 16, 0)};
    iossd.Values[0] = 63;
    for (int n = 1; n <= 63; ++n)
        for (int i = 0; i < 5; ++i)
            iossd.Values[std::size_t(16 * n + i)] = i == 0 ? any(255) : any(0xFFFF);
    img.push_back(iossd);
    return img;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::atoi(argv[1]) : (benchkit::quick() ? 20 : 200);
    TDataw img = fullImage();
    DataExchangePages pages;
    pages.refresh(img, ModuleType::WG43);   // warm-up

    using clock = std::chrono::steady_clock;
    std::vector<double> refreshMs, applyMs, bothMs;
    for (int i = 0; i < runs; ++i) {
        const auto t0 = clock::now();
        pages.refresh(img, ModuleType::WG43);
        const auto t1 = clock::now();
        pages.apply(img, ModuleType::WG43);
        pages.iossd().Apply_IOSSD(img);
        const auto t2 = clock::now();
        refreshMs.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        applyMs.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
        bothMs.push_back(refreshMs.back() + applyMs.back());
    }
    std::printf("dataexchange: %d runs, 112 IO Scanner descriptors + 63 IOSSD descriptors\n", runs);
    benchkit::printRow("refresh (tree, usage map, IOSSD)", refreshMs, "ms");
    benchkit::printRow("apply (IO Scanner + IOSSD)", applyMs, "ms");
    benchkit::printRow("refresh + apply", bothMs, "ms (bound: one 16 ms frame)");
    return 0;
}
