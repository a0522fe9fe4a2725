#pragma once
#include "service/PortProperties.h"

#include <QByteArray>
#include <QIODevice>

#include <atomic>

// Fixed-count read with the Windows time-out meaning, over any QIODevice with waitForReadyRead:
// gives up when ReadTotalTimeoutConstant + count * ReadTotalTimeoutMultiplier has passed
// (both 0: no total limit) or when a non-zero ReadIntervalTimeout passes between two bytes.
// With the character time of the line known (serial ports), the rest of an answer that has begun
// is waited for in one sleep instead of one wake-up per byte.
QByteArray timedRead(QIODevice &dev, int count, const TCommTimeouts &t, const std::atomic<bool> *cancel,
                     qint64 charTimeUs = 0);

// Waits until everything queued went out, within WriteTotalTimeoutConstant + n * multiplier
// (both 0: no limit). Returns whether the device queue drained.
bool timedFlush(QIODevice &dev, qint64 n, const TCommTimeouts &t, const std::atomic<bool> *cancel);
