// The window: one Timer2 tick for a recognised PV-X module (target well under 16 ms); start-up to
// a shown main window as a ratio against an empty QMainWindow started the same way (each in its
// own process; target <= 2); resident memory after polling a simulated module (target < 80 MB).
// WG_BENCH_QUICK=1 shortens the polling to a few seconds. Runs on the offscreen platform.
#include "main/TfrmMain.h"

#include "service/Log.h"
#include "service/RegStore.h"
#include "sim/SimServer.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

double residentMb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return -1;
}

// Child mode: build the window (or an empty one), show it, leave once it has been painted.
int startupChild(bool full)
{
    std::unique_ptr<QMainWindow> w;
    if (full)
        w = std::make_unique<TfrmMain>();
    else
        w = std::make_unique<QMainWindow>();
    // Done once the window has painted itself for the first time. The process ends right there
    // for both kinds: tearing a window down is not part of starting it.
    struct Painted : QObject {
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::Paint)
                QTimer::singleShot(0, qApp, [] { std::_Exit(0); });
            return false;
        }
    } painted;
    w->installEventFilter(&painted);
    w->show();
    return QApplication::exec();
}

double startupMs(const QString &mode)
{
    QElapsedTimer t;
    t.start();
    QProcess p;
    p.start(QCoreApplication::applicationFilePath(), {mode});
    p.waitForFinished(60000);
    return double(t.nsecsElapsed()) / 1e6;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

bool waitFor(const std::function<bool()> &cond, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!cond() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return cond();
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    LogHub::setFileEnabled(false);
    const QStringList args = app.arguments();
    // A start-up child only points at the directories its parent prepared, so the copying is not
    // part of what is timed.
    if (args.contains(QStringLiteral("--startup-window")) || args.contains(QStringLiteral("--startup-empty"))) {
        regstore::setDirectoryForTests(qEnvironmentVariable("WG_BENCH_SETTINGS"));
        return startupChild(args.contains(QStringLiteral("--startup-window")));
    }
    QTemporaryDir home;
    const QString settings = home.path() + QStringLiteral("/settings");
    regstore::setDirectoryForTests(settings);
    qputenv("WG_BENCH_SETTINGS", settings.toUtf8());
    const QString data = home.path() + QStringLiteral("/data");
    QDir().mkpath(data);
    for (const QString &t : QDir(QStringLiteral(WG_SOURCE_DIR "/templates")).entryList({QStringLiteral("*.dcfg")}))
        QFile::copy(QStringLiteral(WG_SOURCE_DIR "/templates/") + t, data + QLatin1Char('/') + t);
    qputenv("WGCONF_HOME", data.toUtf8());
    const bool quick = qEnvironmentVariableIntValue("WG_BENCH_QUICK") == 1;

    // Start-up ratio.
    // Alternating, so a change in the machine's load falls on both alike.
    const int runs = quick ? 5 : 11;
    std::vector<double> emptyRuns, fullRuns;
    for (int i = 0; i < runs; ++i) {
        emptyRuns.push_back(startupMs(QStringLiteral("--startup-empty")));
        fullRuns.push_back(startupMs(QStringLiteral("--startup-window")));
    }
    const double empty = median(emptyRuns);
    const double full = median(fullRuns);
    std::printf("start-up to a shown window: %.0f ms, empty QMainWindow %.0f ms, ratio %.2f (target <= 2)\n", full, empty,
                full / empty);

    // One Timer2 tick with a recognised PV-X module.
    wgsim::SimOptions o;
    o.moduleType = ModuleType::WGXU;
    wgsim::SimServer sim(o);
    QString err;
    if (!sim.startPty(&err)) {
        std::fprintf(stderr, "cannot start the simulated module: %s\n", qPrintable(err));
        return 1;
    }
    auto w = std::make_unique<TfrmMain>();
    w->show();
    w->selectPort(sim.endpoint());
    w->findChild<QAction *>(QStringLiteral("ActRefreshEnable"))->setChecked(true);
    if (!waitFor([&] { return w->thread().snapshot()->identified && w->thread().snapshot()->statusValid; }, 20000)) {
        std::fprintf(stderr, "the simulated module was not recognised\n");
        return 1;
    }
    waitFor([] { return false; }, 1500);   // the first ticks load the template and fill the tables
    std::vector<double> ticks;
    for (int i = 0; i < (quick ? 200 : 1000); ++i) {
        QElapsedTimer t;
        t.start();
        w->Timer2Timer();
        ticks.push_back(double(t.nsecsElapsed()) / 1e6);
        QCoreApplication::processEvents();
    }
    std::sort(ticks.begin(), ticks.end());
    std::printf("Timer2 tick, PV-X online: median %.3f ms, 99th %.3f ms, max %.3f ms (target well under 16 ms)\n",
                ticks[ticks.size() / 2], ticks[ticks.size() * 99 / 100], ticks.back());

    // Resident memory after polling.
    const int pollMs = quick ? 5000 : 60000;
    waitFor([] { return false; }, pollMs);
    std::printf("resident memory after %d s of polling: %.1f MB (target < 80 MB)\n", pollMs / 1000, residentMb());
    w.reset();
    sim.stop();
    return 0;
}
