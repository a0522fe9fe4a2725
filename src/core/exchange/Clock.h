#pragma once
#include <QtGlobal>


// Millisecond time of the exchange: a wrapping 32-bit tick (like GetTickCount) and a sleep.
// Unit tests inject a fake clock so pauses and answer waits cost no real time.
class Clock {
public:
    virtual ~Clock() = default;
    virtual quint32 tickMs() = 0;
    virtual void sleepMs(int ms) = 0;
};

Clock &systemClock();
