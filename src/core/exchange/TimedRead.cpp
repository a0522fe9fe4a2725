#include "exchange/TimedRead.h"

#include <QElapsedTimer>
#include <QThread>

#include <limits>

namespace {
// Blocking waits are cut into slices so a shutdown request is seen quickly.
constexpr int kSliceMs = 50;

bool isCancelled(const std::atomic<bool> *cancel) { return cancel && cancel->load(std::memory_order_relaxed); }
} // namespace

QByteArray timedRead(QIODevice &dev, int count, TCommTimeouts t, const std::atomic<bool> *cancel,
                     std::optional<quint32> totalWaitMs, qint64 charTimeUs)
{
    if (totalWaitMs)
        t.ReadTotalTimeoutConstant = *totalWaitMs;
    QByteArray got;
    if (count <= 0)
        return got;
    const qint64 total = qint64(t.ReadTotalTimeoutConstant) + qint64(t.ReadTotalTimeoutMultiplier) * count;
    const bool totalLimited = total > 0;
    // MAXDWORD as the interval with zero totals means "return what is there at once".
    const bool immediate = t.ReadIntervalTimeout == std::numeric_limits<quint32>::max() && !totalLimited;
    const qint64 interval = immediate ? 0 : qint64(t.ReadIntervalTimeout);
    QElapsedTimer clock;
    clock.start();
    qint64 lastByteAt = 0;
    bool sleptForRest = false;
    for (;;) {
        const qint64 before = got.size();
        got += dev.read(count - got.size());
        if (got.size() > before)
            lastByteAt = clock.elapsed();
        if (got.size() >= count || immediate || isCancelled(cancel))
            return got;
        const qint64 now = clock.elapsed();
        qint64 wait = kSliceMs;
        if (totalLimited) {
            if (now >= total)
                return got;
            wait = std::min(wait, total - now);
        }
        if (interval > 0 && !got.isEmpty()) {
            const qint64 gapLeft = lastByteAt + interval - now;
            if (gapLeft < 0)
                return got;
            wait = std::min(wait, std::max<qint64>(gapLeft, 1));
        }
        if (charTimeUs > 0 && !got.isEmpty() && !sleptForRest) {
            // The answer is under way: its bytes follow one character time apart, so one sleep
            // until they should all be in costs one wake-up instead of one per byte.
            sleptForRest = true;
            const qint64 restUs = (count - got.size()) * charTimeUs;
            const qint64 capUs = std::max<qint64>(wait, 0) * 1000;
            QThread::usleep(quint64(std::min(restUs, capUs)));
            dev.waitForReadyRead(0);   // the device buffers only what a wait pulls in
            continue;
        }
        if (!dev.waitForReadyRead(int(wait)) && dev.bytesAvailable() == 0) {
            // A dead device (unplugged adapter, closed peer) fails at once: give up instead of spinning.
            if (!dev.isOpen() || clock.elapsed() - now < wait / 2)
                return got;
        }
    }
}

bool timedFlush(QIODevice &dev, qint64 n, const TCommTimeouts &t, const std::atomic<bool> *cancel)
{
    const qint64 total = qint64(t.WriteTotalTimeoutConstant) + qint64(t.WriteTotalTimeoutMultiplier) * n;
    QElapsedTimer clock;
    clock.start();
    while (dev.bytesToWrite() > 0) {
        if (isCancelled(cancel))
            return false;
        qint64 wait = kSliceMs;
        if (total > 0) {
            const qint64 left = total - clock.elapsed();
            if (left <= 0)
                return false;
            wait = std::min(wait, left);
        }
        if (!dev.waitForBytesWritten(int(wait)) && dev.bytesToWrite() > 0 && !dev.isOpen())
            return false;
    }
    return true;
}
