// The window against a bare one, each a process of its own measured from outside, in alternating
// runs (bare, window, bare, window, ...); min / median / max and the ratio pair by pair.
// - Start-up to the first paint: from fork to the line "first-paint" the probe prints at the turn
//   of its event loop after its first paint event, when the painted pixels have been flushed to
//   the X server (an Xvfb of the bench's own; the offscreen platform when there is no Xvfb).
//   Also the CPU time and peak memory of each start (the probe ends right there).
//   The bound counts wall time from fork to that marker: window <= 1.5 x the bare QMainWindow.
// - Resident memory while polling: the window polls a simulated WG-Х.U for a while, the bare
//   window just stays up as long; VmRSS at the end. Bound: window <= 1.4 x bare.
// The bare window opens at the size the window takes (it prints it): the same pixels to flush
// and the same backing store, so the ratios count what the program costs, not the screen's size.
// - The refresh tick (Timer2) of the window with a recognised module: target well under 16 ms.
// Probes: wgstart_window (the main window as wgconf starts it) and wgstart_bare (a bare
// QMainWindow linking only Qt Widgets). WG_BENCH_QUICK=1: 5 start-up pairs, one 3 s poll pair.
#include "BenchKit.h"

#include "sim/SimServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// An X server of our own, so the start-up is measured with a real window system and nothing
// else on the display: its number comes back through -displayfd.
struct OwnX {
    QProcess server;
    QString display;

    bool start()
    {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty())
            return false;
        server.start(xvfb, {"-displayfd", "1", "-screen", "0", "1600x1000x24", "-nolisten", "tcp"});
        if (!server.waitForStarted(5000))
            return false;
        QByteArray out;
        while (!out.contains('\n') && server.waitForReadyRead(10000))
            out += server.readAllStandardOutput();
        display = QString::fromLatin1(out).trimmed();
        return !display.isEmpty();
    }
    ~OwnX()
    {
        if (server.state() != QProcess::NotRunning) {
            server.terminate();
            server.waitForFinished(3000);
        }
    }
};

double valueAfter(const std::string &out, const std::string &key, int index = 0)
{
    const std::size_t at = out.find(key + " ");
    if (at == std::string::npos)
        return -1;
    const char *p = out.c_str() + at + key.size();
    double v = -1;
    for (int i = 0; i <= index; ++i)
        v = std::strtod(p, const_cast<char **>(&p));
    return v;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const bool quick = benchkit::quick();
    QTemporaryDir home;
    const std::string h = home.path().toStdString();
    const QString data = home.path() + QStringLiteral("/data");
    QDir().mkpath(data);
    for (const QString &t : QDir(QStringLiteral(WG_SOURCE_DIR "/templates")).entryList({QStringLiteral("*.dcfg")}))
        QFile::copy(QStringLiteral(WG_SOURCE_DIR "/templates/") + t, data + QLatin1Char('/') + t);
    std::vector<std::string> env = {"HOME=" + h, "XDG_CONFIG_HOME=" + h + "/config", "XDG_DATA_HOME=" + h + "/share",
                                    "XDG_RUNTIME_DIR=" + h, "WGCONF_HOME=" + data.toStdString()};
    OwnX x;
    const bool onX = x.start();
    if (onX) {
        env.push_back("QT_QPA_PLATFORM=xcb");
        env.push_back("DISPLAY=:" + x.display.toStdString());
    } else {
        env.push_back("QT_QPA_PLATFORM=offscreen");
    }
    const std::string window = WG_BIN_DIR "/wgstart_window";
    const std::string bare = WG_BIN_DIR "/wgstart_bare";

    // Start-up, alternating; one start of each first to warm the file cache. The window's first
    // start tells its size: the bare window opens at the same size, so the two flush as many
    // pixels and keep as large a backing store (a bare window of its own default size is a few
    // hundred pixels wide, and the difference would be the screen, not the program).
    const auto sized = benchkit::runProcess({window}, env, "first-paint");
    std::string size = "1100x760";
    if (const std::size_t at = sized.out.find("size "); at != std::string::npos)
        size = sized.out.substr(at + 5, sized.out.find('\n', at) - at - 5);
    benchkit::runProcess({bare, "--size", size}, env, "first-paint");
    const int pairs = quick ? 5 : 15;
    std::vector<double> wallW, wallB, ratio, cpuW, cpuB, cpuRatio, peakW, peakB;
    for (int i = 0; i < pairs; ++i) {
        const auto b = benchkit::runProcess({bare, "--size", size}, env, "first-paint");
        const auto w = benchkit::runProcess({window}, env, "first-paint");
        if (b.markerS < 0 || w.markerS < 0) {
            std::fprintf(stderr, "window: a probe did not paint (bare exit %d, window exit %d)\n", b.exitCode, w.exitCode);
            return 1;
        }
        wallB.push_back(b.markerS * 1000);
        wallW.push_back(w.markerS * 1000);
        ratio.push_back(w.markerS / b.markerS);
        cpuB.push_back(b.cpuS * 1000);
        cpuW.push_back(w.cpuS * 1000);
        cpuRatio.push_back(w.cpuS / b.cpuS);
        peakB.push_back(b.peakMb);
        peakW.push_back(w.peakMb);
    }
    std::printf("start-up to the first paint, from outside, %s, %d alternating pairs, both windows %s\n",
                onX ? "under an Xvfb of its own" : "offscreen (no Xvfb)", pairs, size.c_str());
    benchkit::printRow("bare QMainWindow, wall", wallB, "ms", 1);
    benchkit::printRow("window, wall", wallW, "ms", 1);
    benchkit::printRow("ratio window/bare, pair by pair", ratio, "(bound <= 1.5)", 2);
    benchkit::printRow("bare QMainWindow, CPU", cpuB, "ms", 1);
    benchkit::printRow("window, CPU", cpuW, "ms", 1);
    benchkit::printRow("CPU ratio window/bare", cpuRatio, "", 2);
    benchkit::printRow("bare QMainWindow, peak memory", peakB, "MB", 1);
    benchkit::printRow("window, peak memory", peakW, "MB", 1);

    // Resident memory while polling.
    wgsim::SimOptions o;
    o.moduleType = ModuleType::WGXU;
    wgsim::SimServer sim(o);
    QString err;
    if (!sim.startPty(&err)) {
        std::fprintf(stderr, "cannot start the simulated module: %s\n", qPrintable(err));
        return 1;
    }
    const std::string port = sim.endpoint().toStdString();
    const std::string seconds = quick ? "3" : "20";
    const int pollPairs = quick ? 1 : 3;
    std::vector<double> rssW, rssB, rssRatio, tickMed, tickP99, tickMax;
    for (int i = 0; i < pollPairs; ++i) {
        const auto b = benchkit::runProcess({bare, "--size", size, "--poll", port, seconds}, env);
        const auto w = benchkit::runProcess({window, "--poll", port, seconds}, env);
        const double rb = valueAfter(b.out, "rss"), rw = valueAfter(w.out, "rss");
        if (rb <= 0 || rw <= 0) {
            std::fprintf(stderr, "window: polling run failed (bare exit %d, window exit %d)\n", b.exitCode, w.exitCode);
            return 1;
        }
        rssB.push_back(rb);
        rssW.push_back(rw);
        rssRatio.push_back(rw / rb);
        tickMed.push_back(valueAfter(w.out, "tick", 0));
        tickP99.push_back(valueAfter(w.out, "tick", 1));
        tickMax.push_back(valueAfter(w.out, "tick", 2));
    }
    sim.stop();
    std::printf("resident memory after %s s of polling a WG-Х.U (the bare window just stays up), %d alternating pairs\n",
                seconds.c_str(), pollPairs);
    benchkit::printRow("bare QMainWindow", rssB, "MB", 1);
    benchkit::printRow("window", rssW, "MB", 1);
    benchkit::printRow("ratio window/bare", rssRatio, "(bound <= 1.4)", 2);
    std::printf("refresh tick (Timer2) of the window, WG-Х.U online, 200 ticks a run\n");
    benchkit::printRow("median tick", tickMed, "ms");
    benchkit::printRow("99th percentile tick", tickP99, "ms");
    benchkit::printRow("slowest tick", tickMax, "ms (target well under 16 ms)");
    return 0;
}
