#pragma once
#include "service/PortProperties.h"

#include <QByteArray>
#include <QIODevice>

#include <atomic>

// Fixed-count read with the Windows time-out meaning, over any QIODevice with waitForReadyRead:
// gives up when ReadTotalTimeoutConstant + count * ReadTotalTimeoutMultiplier has passed
// (both 0: no total limit) or when a non-zero ReadIntervalTimeout passes between two bytes.
QByteArray timedRead(QIODevice &dev, int count, const TCommTimeouts &t, const std::atomic<bool> *cancel);

// Waits until everything queued went out, within WriteTotalTimeoutConstant + n * multiplier
// (both 0: no limit). Returns whether the device queue drained.
bool timedFlush(QIODevice &dev, qint64 n, const TCommTimeouts &t, const std::atomic<bool> *cancel);
