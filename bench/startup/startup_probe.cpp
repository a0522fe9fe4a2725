// A window started the way a program starts it, for the start-up bench, which measures it from
// outside. Built twice: wgstart_window (the configurator's main window, as wgconf starts it) and
// wgstart_bare (a bare QMainWindow in an executable of its own, linking only Qt Widgets).
//   (no option)          prints "first-paint" once the window's first paint has gone to the
//                        screen (the backing store is flushed right after the paint event), then ends
//   --size WxH           (the bare one) opens at this size: the window's own start size, so both
//                        flush the same number of pixels and hold the same backing store
//   --poll PORT SECONDS  shows the window, polls the module on PORT (the window only; the bare one
//                        just stays up), then prints "rss <MB>" and, for the window,
//                        "tick <median ms> <99th ms> <max ms>" of its refresh tick, and ends
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QMainWindow>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#ifdef WG_START_WINDOW
#include "main/TfrmMain.h"

#include <QAction>
#endif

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

void waitMs(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Ends the process at the turn of the event loop after the first paint: the paint has been
// flushed to the screen by then, and tearing the window down is not part of starting it.
struct FirstPaint : QObject {
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint && !seen) {
            seen = true;
            QTimer::singleShot(0, qApp, [] {
                std::printf("first-paint\n");
                std::fflush(stdout);
                std::_Exit(0);
            });
        }
        return false;
    }
    bool seen = false;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int poll = int(args.indexOf(QStringLiteral("--poll")));
    [[maybe_unused]] const int sizeAt = int(args.indexOf(QStringLiteral("--size")));
#ifdef WG_START_WINDOW
    QApplication::setApplicationName(QStringLiteral("Конфигуратор контроллеров серий WG"));
    QApplication::setApplicationDisplayName(QStringLiteral("Конфигуратор контроллеров серий WG"));
    auto window = std::make_unique<TfrmMain>();
#else
    auto window = std::make_unique<QMainWindow>();
    if (sizeAt >= 0 && sizeAt + 1 < args.size()) {
        const QStringList wh = args.at(sizeAt + 1).split(QLatin1Char('x'));
        if (wh.size() == 2)
            window->resize(wh.at(0).toInt(), wh.at(1).toInt());
    }
#endif
    if (poll < 0) {
        FirstPaint painted;
        window->installEventFilter(&painted);
        window->show();
#ifdef WG_START_WINDOW
        window->FormShow({});
        std::printf("size %dx%d\n", window->width(), window->height());
#endif
        return QApplication::exec();
    }
    if (args.size() < poll + 3)
        return 2;
    const int seconds = args.at(poll + 2).toInt();
    window->show();
#ifdef WG_START_WINDOW
    window->FormShow({});
    window->selectPort(args.at(poll + 1));
    window->findChild<QAction *>(QStringLiteral("ActRefreshEnable"))->setChecked(true);
    QElapsedTimer t;
    t.start();
    while (!(window->thread().snapshot()->identified && window->thread().snapshot()->statusValid) && t.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (t.elapsed() >= 20000) {
        std::fprintf(stderr, "the module was not recognised\n");
        return 1;
    }
    waitMs(1500);   // the first ticks load the template and fill the tables
    std::vector<double> ticks;
    for (int i = 0; i < 200; ++i) {
        QElapsedTimer tick;
        tick.start();
        window->Timer2Timer();
        ticks.push_back(double(tick.nsecsElapsed()) / 1e6);
        QCoreApplication::processEvents();
    }
    std::sort(ticks.begin(), ticks.end());
    std::printf("tick %.3f %.3f %.3f\n", ticks[ticks.size() / 2], ticks[ticks.size() * 99 / 100], ticks.back());
#endif
    waitMs(seconds * 1000);
    std::printf("rss %.1f\n", residentMb());
    std::fflush(stdout);
    std::_Exit(0);
}
