/*
 * The real Clock: ticks come from a timer started at construction, and sleeps use QThread.
 */
#include "exchange/Clock.h"

#include <QElapsedTimer>
#include <QThread>

namespace {
class SystemClock : public Clock {
public:
    SystemClock() { m_timer.start(); }
    // The 64-bit elapsed time is cut to 32 bits, so the tick wraps after about 49.7 days.
    quint32 tickMs() override { return quint32(m_timer.elapsed()); }
    void sleepMs(int ms) override
    {
        if (ms > 0)
            QThread::msleep(ulong(ms));
    }

private:
    QElapsedTimer m_timer;
};
} // namespace

Clock &systemClock()
{
    static SystemClock clock;
    return clock;
}
