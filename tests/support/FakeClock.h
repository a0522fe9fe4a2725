#pragma once
#include "exchange/Clock.h"

#include <vector>

// A clock that moves only when told to (or by the sleeps it is asked for), recording each sleep.
class FakeClock : public Clock {
public:
    explicit FakeClock(quint32 start = 0) : m_now(start) {}
    quint32 tickMs() override { return m_now; }
    void sleepMs(int ms) override
    {
        m_sleeps.push_back(ms);
        advance(ms);
    }
    void advance(qint64 ms) { m_now = quint32(m_now + quint64(ms)); }
    void set(quint32 now) { m_now = now; }
    const std::vector<int> &sleeps() const { return m_sleeps; }
    void clearSleeps() { m_sleeps.clear(); }

private:
    quint32 m_now;
    std::vector<int> m_sleeps;
};
