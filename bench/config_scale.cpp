// show-config on large configuration files: 100 000 one-line blocks against 25 000. Reading,
// sorting, merging and showing are linear, so the time ratio is near 4 (16 would be quadratic).
// WG_BENCH_QUICK=1: 20 000 against 5 000.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// One-line blocks that do not continue each other: every other register of the IO Scanner
// area, round and round (so blocks repeat, as in a file pasted together from several).
QByteArray configText(int blocks)
{
    QByteArray text;
    text.reserve(blocks * 24);
    for (int i = 0; i < blocks; ++i) {
        const unsigned address = 0xC200 + (unsigned(i) * 2) % 0xE00;
        text += QByteArray::number(address, 16).toUpper() + ": " + QByteArray::number(0x1000 + i % 0x1000, 16).toUpper()
                + ", 0001\r\n";
    }
    return text;
}

double showConfigSeconds(const QString &home, int blocks)
{
    const QString path = home + QStringLiteral("/scale_%1.cfg").arg(blocks);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return -1;
    f.write(configText(blocks));
    f.close();

    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("WGCONF_HOME"), home);
    p.setProcessEnvironment(env);
    p.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer t;
    t.start();
    p.start(QStringLiteral(WG_BIN_DIR "/wgconf-cli"), {QStringLiteral("show-config"), path, QStringLiteral("--type"),
                                                       QStringLiteral("WG-43")});
    if (!p.waitForFinished(600000))
        return -1;
    return double(t.nsecsElapsed()) / 1e9;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const bool quick = qEnvironmentVariableIntValue("WG_BENCH_QUICK") == 1;
    const int small = quick ? 5000 : 25000;
    const int large = small * 4;
    QTemporaryDir home;
    // The smaller run first also warms the caches the larger one would otherwise pay for.
    showConfigSeconds(home.path(), small / 10);
    const double a = showConfigSeconds(home.path(), small);
    const double b = showConfigSeconds(home.path(), large);
    if (a <= 0 || b <= 0) {
        std::fprintf(stderr, "config_scale: wgconf-cli show-config failed\n");
        return 1;
    }
    std::printf("show-config %d blocks: %.3f s\n", small, a);
    std::printf("show-config %d blocks: %.3f s\n", large, b);
    std::printf("time ratio for 4x the blocks: %.2f (linear ~4, quadratic ~16)\n", b / a);
    return 0;
}
