// show-config and diff on large configuration files, each run a whole wgconf-cli process measured
// from outside (wall time, and peak resident memory as the kernel accounts the finished process).
// Files of 1 000, 10 000 and 100 000 one-line blocks, runs alternating between the sizes and the
// commands. The bound of memory: three times the file above the process's peak on a one-block
// file (diff: three times both files); of time: linear, so each tenfold size costs at most ten
// times the time above the one-block run. Runs: 5 (2 with WG_BENCH_QUICK=1); min / median / max.
#include "BenchKit.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <map>

namespace {

// One-line blocks of eight registers that do not continue each other: every sixteenth register
// of the IO Scanner area, round and round (so blocks repeat, as in a file pasted together from several).
// `shift` changes the values, so two files differ in every register they hold.
QByteArray configText(int blocks, int shift = 0)
{
    QByteArray text;
    text.reserve(blocks * 56);
    for (int i = 0; i < blocks; ++i) {
        const unsigned address = 0xC200 + (unsigned(i) * 16) % 0xE00;
        text += QByteArray::number(address, 16).toUpper() + ":";
        for (int k = 0; k < 8; ++k)
            text += (k ? ", " : " ") + QByteArray::number(0x1000 + (i + k + shift) % 0x1000, 16).toUpper();
        text += "\r\n";
    }
    return text;
}

struct Figures {
    std::vector<double> seconds, peakMb;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int runs = benchkit::quick() ? 2 : 5;
    const std::vector<int> sizes = {1, 1000, 10000, 100000};
    QTemporaryDir home;
    const std::string h = home.path().toStdString();
    QDir().mkpath(home.path() + QStringLiteral("/data"));
    const std::vector<std::string> env = {"HOME=" + h, "XDG_CONFIG_HOME=" + h + "/config", "XDG_DATA_HOME=" + h + "/share",
                                          "WGCONF_HOME=" + h + "/data"};
    const std::string cli = WG_BIN_DIR "/wgconf-cli";

    std::map<int, std::string> fileA, fileB;
    std::map<int, double> mbA, mbB;
    for (int n : sizes) {
        for (int which = 0; which < 2; ++which) {
            const QString path = home.path() + QStringLiteral("/scale_%1_%2.cfg").arg(n).arg(which);
            const QByteArray text = configText(n, which);
            QFile f(path);
            if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size()) {
                std::fprintf(stderr, "config_scale: cannot write %s\n", qPrintable(path));
                return 1;
            }
            (which ? fileB : fileA)[n] = path.toStdString();
            (which ? mbB : mbA)[n] = double(text.size()) / (1024.0 * 1024.0);
        }
    }

    std::map<int, Figures> show, diff;
    for (int run = 0; run < runs; ++run) {
        for (int n : sizes) {
            const auto s = benchkit::runProcess({cli, "show-config", fileA[n], "--type", "WG-43"}, env);
            const auto d = benchkit::runProcess({cli, "diff", fileA[n], fileB[n], "--type", "WG-43"}, env);
            // diff: 0 or 1 (the values lie in the IO Scanner area, which is compared by descriptor).
            if (s.exitCode != 0 || (d.exitCode != 0 && d.exitCode != 1)) {
                std::fprintf(stderr, "config_scale: %d blocks: show-config exit %d, diff exit %d\n", n, s.exitCode, d.exitCode);
                return 1;
            }
            show[n].seconds.push_back(s.wallS);
            show[n].peakMb.push_back(s.peakMb);
            diff[n].seconds.push_back(d.wallS);
            diff[n].peakMb.push_back(d.peakMb);
        }
    }

    auto report = [&](const char *name, std::map<int, Figures> &fig, bool two) {
        const double baseMb = benchkit::spread(fig[1].peakMb).median;
        const double baseS = benchkit::spread(fig[1].seconds).median;
        std::printf("%s (whole processes, %d runs each, sizes alternating)\n", name, runs);
        std::printf("  one block: peak %.1f MB, %.3f s (the constant of the bounds)\n", baseMb, baseS);
        double prevS = 0;
        int prevN = 0;
        for (int n : sizes) {
            if (n == 1)
                continue;
            const double fileMb = mbA[n] + (two ? mbB[n] : 0);
            const auto t = benchkit::spread(fig[n].seconds);
            const auto m = benchkit::spread(fig[n].peakMb);
            std::printf("  %6d blocks (%.2f MB of file%s)\n", n, fileMb, two ? "s" : "");
            benchkit::printRow("wall time", fig[n].seconds, "s");
            benchkit::printRow("peak memory", fig[n].peakMb, "MB", 1);
            std::printf("  %-34s %.1f MB = %.2f x the file (bound 3.00 x the file)\n", "peak above one block",
                        m.median - baseMb, (m.median - baseMb) / fileMb);
            std::printf("  %-34s %.2f us per block", "time above one block", (t.median - baseS) * 1e6 / n);
            if (prevN)
                std::printf(", %.1f x the time for %d x the blocks (linear: %d)", (t.median - baseS) / std::max(prevS - baseS, 1e-3),
                            n / prevN, n / prevN);
            std::printf("\n");
            prevS = t.median;
            prevN = n;
        }
    };
    report("show-config", show, false);
    report("diff (every register of the files differs)", diff, true);
    return 0;
}
