/*
 * Reports the end of a configuration write: a failed write logs the register ranges that reached
 * the module, then the outcome goes to the single stored listener, which a mutex guards.
 */
#include "exchange/CfgWriteReport.h"

#include "config/ConfigAreas.h"
#include "service/Log.h"

#include <mutex>

namespace cfgwrite {
namespace {
std::mutex g_mutex;
Listener g_listener;
} // namespace

void finished(const TDataw &image, std::size_t written, bool success)
{
    if (!success) {
        const auto ranges = WrittenRanges(image, written);
        AddLog(ranges.empty() ? QStringLiteral("Записанные регистры: нет")
                              : QStringLiteral("Записанные регистры: ") + RangesText(ranges));
    }
    // The listener is copied under the lock and called outside it, so it may call setListener
    // without deadlocking.
    Listener l;
    {
        std::lock_guard lock(g_mutex);
        l = g_listener;
    }
    if (l)
        l(image, written, success);
}

void setListener(Listener listener)
{
    std::lock_guard lock(g_mutex);
    g_listener = std::move(listener);
}

} // namespace cfgwrite
