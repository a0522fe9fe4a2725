// The status decoders of every module type on register blocks of any length and content, and
// the live view across two refresh ticks (with the output clicks its tables allow).
// Input: byte 0 picks the type (-1 ... 10); byte 1: bit 0 the decimal separator, bits 1-2 the
// second tick's busy/valid flags, bits 3-7 how many registers the second tick loses; the rest
// are the registers, big-endian.
#include "FuzzSupport.h"

#include "live/ControllerClock.h"
#include "live/LiveStatus.h"
#include "live/StatusReport.h"

#include <algorithm>

namespace {

void checkTables(const QList<StatusTable> &tables)
{
    for (const StatusTable &t : tables)
        for (const QStringList &row : t.rows)
            FUZZ_CHECK(t.columns.isEmpty() || row.size() <= t.columns.size());
}

void clickEverywhere(const LiveStatus &live)
{
    for (const StatusTable &t : live.currentTables()) {
        live.outputStates(t.viewName);
        for (int row = -1; row <= int(t.rows.size()); ++row)
            for (int column = -1; column <= int(t.columns.size()); ++column)
                live.outputClick(t.viewName, column, row);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzzSetUp();
    FuzzInput in(data, size);
    // Out-of-range bytes stand for Undefined, as the identification gives it.
    const ModuleType moduleType = ::moduleType(int(in.byte() % 12) - 1);
    const std::uint8_t options = in.byte();
    const QString point = (options & 1) ? QStringLiteral(".") : QStringLiteral(",");
    std::vector<quint16> status;
    while (in.left() >= 2)
        status.push_back(in.word());

    const StatusReport report = DecodeStatus(moduleType, status, point);
    StatusReportJson(report);
    checkTables(report.tables);
    StatusCaptions(moduleType);

    if (const auto clock = ClockBytesFromStatus(status))
        DecodeControllerClock(*clock);

    LiveStatus live;
    live.refresh(moduleType, false, true, status, point);
    checkTables(live.currentTables());
    clickEverywhere(live);
    live.clockLabelText();

    // A later tick with a shorter block and other flags must not read what the first one had.
    std::vector<quint16> shorter = status;
    shorter.resize(shorter.size() - std::min<std::size_t>(shorter.size(), options >> 3));
    live.refresh(moduleType, (options & 2) != 0, (options & 4) != 0, shorter, point);
    checkTables(live.currentTables());
    clickEverywhere(live);
    live.wg03GroupSwitch(DoGroup::Even);
    live.wg03GroupSwitch(DoGroup::Odd);
    live.wg03AllOutputs();
    return 0;
}
