// show-config on large configuration files: 100 000 one-line blocks against 25 000. Reading,
// sorting, merging and showing are linear, so the time ratio is near 4 (16 would be quadratic).
// WG_BENCH_QUICK=1: the best of two runs of each instead of five.
#include "cli/CliCommand.h"
#include "service/Log.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>

namespace {

// One-line blocks of eight registers that do not continue each other: every sixteenth register
// of the IO Scanner area, round and round (so blocks repeat, as in a file pasted together from several).
QByteArray configText(int blocks)
{
    QByteArray text;
    text.reserve(blocks * 56);
    for (int i = 0; i < blocks; ++i) {
        const unsigned address = 0xC200 + (unsigned(i) * 16) % 0xE00;
        text += QByteArray::number(address, 16).toUpper() + ":";
        for (int k = 0; k < 8; ++k)
            text += (k ? ", " : " ") + QByteArray::number(0x1000 + (i + k) % 0x1000, 16).toUpper();
        text += "\r\n";
    }
    return text;
}

// show-config run in this process (no process start-up in the figure); the best of `runs`.
double showConfigSeconds(const QString &dir, int blocks, int runs)
{
    const QString path = dir + QStringLiteral("/scale_%1.cfg").arg(blocks);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return -1;
    f.write(configText(blocks));
    f.close();

    double best = -1;
    for (int run = 0; run < runs; ++run) {
        QFile sink(QProcess::nullDevice());
        if (!sink.open(QIODevice::WriteOnly))
            return -1;
        QTextStream out(&sink);
        QString errText;
        QTextStream err(&errText);
        QElapsedTimer t;
        t.start();
        const int rc = wgcliMain({QStringLiteral("wgconf-cli"), QStringLiteral("show-config"), path, QStringLiteral("--type"),
                                  QStringLiteral("WG-43")},
                                 out, err);
        const double s = double(t.nsecsElapsed()) / 1e9;
        if (rc != 0) {
            std::fprintf(stderr, "config_scale: show-config exit %d: %s\n", rc, qPrintable(errText));
            return -1;
        }
        if (best < 0 || s < best)
            best = s;
    }
    return best;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const bool quick = qEnvironmentVariableIntValue("WG_BENCH_QUICK") == 1;
    const int runs = quick ? 2 : 5;
    const int small = 25000;
    const int large = small * 4;
    QTemporaryDir home;
    qputenv("WGCONF_HOME", home.path().toLocal8Bit());
    LogHub::setFileEnabled(false);
    // The smaller run first also warms the caches the larger one would otherwise pay for.
    showConfigSeconds(home.path(), small / 10, 1);
    const double a = showConfigSeconds(home.path(), small, runs);
    const double b = showConfigSeconds(home.path(), large, runs);
    if (a <= 0 || b <= 0) {
        std::fprintf(stderr, "config_scale: wgconf-cli show-config failed\n");
        return 1;
    }
    std::printf("show-config %d blocks: %.3f s\n", small, a);
    std::printf("show-config %d blocks: %.3f s\n", large, b);
    std::printf("time ratio for 4x the blocks: %.2f (linear ~4, quadratic ~16)\n", b / a);
    return 0;
}
