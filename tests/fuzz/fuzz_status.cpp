// The status decoders of every module type on register blocks of any length and content.
// Input: byte 0 picks the type (-1 ... 10), byte 1 bit 0 the decimal separator; the rest
// are the registers, big-endian.
#include "FuzzSupport.h"

#include "live/StatusReport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzzSetUp();
    FuzzInput in(data, size);
    const int moduleType = int(in.byte() % 12) - 1;
    const QString point = (in.byte() & 1) ? QStringLiteral(".") : QStringLiteral(",");
    std::vector<quint16> status;
    while (in.left() >= 2)
        status.push_back(in.word());

    const StatusReport report = DecodeStatus(moduleType, status, point);
    StatusReportJson(report);
    for (const StatusTable &t : report.tables)
        for (const QStringList &row : t.rows)
            FUZZ_CHECK(row.size() <= t.columns.size() || t.columns.isEmpty());
    StatusCaptions(moduleType);
    return 0;
}
