#pragma once
#include "service/PortProperties.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QIODevice>

#include <atomic>
#include <optional>

// Fixed-count read with the Windows time-out meaning, over any QIODevice with waitForReadyRead:
// gives up when ReadTotalTimeoutConstant + count * ReadTotalTimeoutMultiplier has passed
// (both 0: no total limit) or when a non-zero ReadIntervalTimeout passes between two bytes.
// With the character time of the line known (serial ports), the rest of an answer that has begun
// is waited for in one sleep instead of one wake-up per byte.
// `totalWaitMs`, when given, stands in for ReadTotalTimeoutConstant (an answer wait of its own).
QByteArray timedRead(QIODevice &dev, int count, TCommTimeouts t, const std::atomic<bool> *cancel,
                     std::optional<quint32> totalWaitMs, qint64 charTimeUs = 0);

// Waits until everything queued went out, within WriteTotalTimeoutConstant + n * multiplier
// (both 0: no limit). Returns whether the device queue drained.
bool timedFlush(QIODevice &dev, qint64 n, const TCommTimeouts &t, const std::atomic<bool> *cancel);

// One whole write: queued, pushed out at once where the device can (flush), then waited for
// within the write time-outs. Returns the bytes written, -1 on failure.
template <typename Device>
qint64 timedWrite(Device &dev, QByteArrayView bytes, const TCommTimeouts &t, const std::atomic<bool> *cancel)
{
    const qint64 n = dev.write(bytes.data(), bytes.size());
    if (n != bytes.size())
        return -1;
    dev.flush();   // usually goes out whole here, without a wait
    return timedFlush(dev, n, t, cancel) ? n : -1;
}
