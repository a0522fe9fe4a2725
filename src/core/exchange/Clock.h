#pragma once
#include <QtGlobal>

#include <vector>

// Millisecond time of the exchange: a wrapping 32-bit tick (like GetTickCount) and a sleep.
// Unit tests inject FakeClock so pauses and answer waits cost no real time.
class Clock {
public:
    virtual ~Clock() = default;
    virtual quint32 tickMs() = 0;
    virtual void sleepMs(int ms) = 0;
};

Clock &systemClock();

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
