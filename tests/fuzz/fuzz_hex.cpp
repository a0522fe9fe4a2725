// The Intel HEX firmware reader on arbitrary file bytes, with and without name recognition,
// and the write plan made from what it accepted.
#include "FuzzSupport.h"

#include "firmware/FirmwarePlan.h"
#include "firmware/HexFile.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// A second, plain reading of the records to compare with: the first bad line, or the pieces.
struct Reference {
    int badLine = 0;   // 1-based, 0 = none (or an empty file without its end record)
    // Set only by a type-1 record, which also stops the reading, so lines after it are never
    // checked.
    bool end = false;
    // Cleared whenever badLine is set, so a rejected file always compares as having no pieces.
    TDataToWrite pieces;
};

int digit(QChar c)
{
    // indexOf gives 0-15 for a digit of either case and -1 otherwise; the code-point test makes
    // every non-ASCII character -1, whatever its upper case matched.
    const int v = QStringLiteral("0123456789ABCDEF").indexOf(c.toUpper());
    return c.unicode() < 128 ? v : -1;
}

// Example: a type-0 piece at 0x0100 with 16 bytes ends at 0x0110, so data at 0x0110 joins it and
// data at 0x0120 starts a new piece.
void append(Reference &ref, std::uint16_t address, int type, const QByteArray &data)
{
    if (data.isEmpty())
        return;
    if (!ref.pieces.empty() && ref.pieces.back().RecType == type
        && ref.pieces.back().Offset + ref.pieces.back().Data.size() == address)
        ref.pieces.back().Data.append(data);
    else
        ref.pieces.push_back(TDataToWriteRec{address, std::uint8_t(type), data});
}

// base and upper hold the current segment and linear address; emitted is the upper value the
// pieces last carried, 0 at the start.
Reference readReference(const QStringList &lines)
{
    Reference ref;
    bool segmented = false;
    std::uint32_t base = 0, upper = 0, emitted = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString &line = lines[i];
        QByteArray bytes;
        // A good line is ':' plus two digits per byte, so its length is odd; the byte of a failing
        // pair is never used because the line is then rejected.
        bool hex = line.size() % 2 == 1;
        for (qsizetype k = 1; hex && k + 1 < line.size(); k += 2) {
            const int hi = digit(line[k]), lo = digit(line[k + 1]);
            hex = hi >= 0 && lo >= 0;
            bytes.append(char(hi * 16 + lo));
        }
        std::uint8_t sum = 0;
        for (char b : bytes)
            sum = std::uint8_t(sum + std::uint8_t(b));
        // The size and hex tests come first, so bytes[0] is read only when at least five bytes
        // exist; 11 characters are the colon plus count, address, type and checksum, so a count of
        // 0x10 needs 43.
        const bool good = line.size() >= 11 && line[0] == QLatin1Char(':') && hex
                          && line.size() == 2 * std::uint8_t(bytes[0]) + 11 && sum == 0;
        if (!good) {
            ref.badLine = int(i + 1);
            ref.pieces.clear();
            return ref;
        }
        const int type = std::uint8_t(bytes[3]);
        const std::uint16_t address = std::uint16_t(std::uint8_t(bytes[1]) << 8 | std::uint8_t(bytes[2]));
        // bytes[0] is the count, [1..2] the address, [3] the type; mid drops these and the final
        // checksum byte.
        const QByteArray data = bytes.mid(4, bytes.size() - 5);
        const bool addressRecord = type == 2 || type == 4;
        const bool known = type <= 5;
        // Summed in 64 bits so it cannot wrap. Example: upper 0xFFFF, address 0xFFF0 and 32 bytes
        // end at 0x100000010, past 4 GiB, so the line is bad.
        const bool pastTop = type == 0 && !segmented && (std::uint64_t(upper) << 16) + address + std::uint64_t(data.size()) > (std::uint64_t(1) << 32);
        if (!known || (addressRecord && data.size() != 2) || pastTop) {
            ref.badLine = int(i + 1);
            ref.pieces.clear();
            return ref;
        }
        if (type == 1) {
            ref.end = true;
            break;
        }
        if (type == 3 || type == 5)
            continue;
        // A type-2 record adds no piece; its value times 16 is the segment base, and type-4 pieces
        // are made from it below.
        if (type == 2) {
            segmented = true;
            base = std::uint32_t((std::uint8_t(data[0]) << 8) | std::uint8_t(data[1])) * 16;
            continue;
        }
        // Falls through, so the record is kept as a piece; emitted follows it so later segmented
        // data adds an upper piece only when the window changes.
        if (type == 4) {
            segmented = false;
            upper = std::uint32_t((std::uint8_t(data[0]) << 8) | std::uint8_t(data[1]));
            emitted = upper;
        }
        // Segment addressing: the offset wraps at 64 KiB inside the segment.
        std::vector<std::pair<std::uint32_t, QByteArray>> parts;   // (16-bit offset, bytes), after any upper piece
        if (!segmented || type != 0) {
            parts.push_back({address, data});
        } else {
            // Address 0xFFF8 with 16 bytes puts 8 bytes at 0xFFF8 and 8 at offset 0.
            const int first = std::min<int>(int(data.size()), 0x10000 - address);
            for (const auto &[offset, chunk] : {std::pair<std::uint32_t, QByteArray>{address, data.left(first)},
                                                std::pair<std::uint32_t, QByteArray>{0, data.mid(first)}}) {
                if (chunk.isEmpty())
                    continue;
                const std::uint32_t absolute = base + offset;
                // Example: base 0x12340 plus offset 0xFFF8 is 0x22338, window 2, so a piece 00 02
                // goes first and the data lands at 0x2338.
                if ((absolute >> 16) != emitted) {
                    emitted = absolute >> 16;
                    QByteArray up;
                    up.append(char(emitted >> 8)).append(char(emitted & 0xFF));
                    ref.pieces.push_back(TDataToWriteRec{0, 4, up});
                }
                append(ref, std::uint16_t(absolute & 0xFFFF), 0, chunk);
            }
            continue;
        }
        for (const auto &[offset, chunk] : parts)
            append(ref, std::uint16_t(offset), type, chunk);
    }
    // The file then fails at its last line, 0 when there are no lines.
    if (!ref.end) {
        ref.badLine = int(lines.size());
        ref.pieces.clear();
    }
    return ref;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzzSetUp();
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QStringList lines = SplitHexText(bytes);

    const HexLoadResult plain = ReadHexLines(lines, QStringLiteral("/tmp/fuzz.hex"), HexNames::Ignore);
    const HexLoadResult named = ReadHexLines(lines, QStringLiteral("/tmp/fuzz.hex"), HexNames::Recognise);

    const Reference ref = readReference(lines);
    // error is dereferenced only when ok() is false.
    FUZZ_CHECK(plain.ok() == (ref.badLine == 0 && ref.end));
    FUZZ_CHECK(plain.ok() || plain.error->lineNumber == ref.badLine);
    FUZZ_CHECK(plain.pieces == ref.pieces);
    FUZZ_CHECK(plain.endRecordSeen == ref.end);

    // Recognising names must not change what gets written.
    FUZZ_CHECK(plain.ok() == named.ok());
    FUZZ_CHECK(plain.pieces == named.pieces);
    FUZZ_CHECK(plain.endRecordSeen == named.endRecordSeen);
    if (!plain.ok()) {
        // A bad line leaves nothing that could be written.
        FUZZ_CHECK(plain.pieces.empty());
        FUZZ_CHECK(plain.error->lineNumber >= (lines.isEmpty() ? 0 : 1) && plain.error->lineNumber <= lines.size());
        FUZZ_CHECK(named.error->lineNumber == plain.error->lineNumber);
        return 0;
    }
    if (named.recognised)
        FUZZ_CHECK(named.table.has_value());

    DumpPieces(plain.pieces);
    // Address pieces are not written as blocks, so only type-0 bytes count.
    std::int64_t dataBytes = 0;
    for (const TDataToWriteRec &p : plain.pieces) {
        FUZZ_CHECK(!p.Data.isEmpty());
        if (p.RecType == 0)
            dataBytes += p.Data.size();
    }
    // Every data byte is sent exactly once, in blocks the write request can carry.
    std::int64_t planned = 0;
    // Each block must lie inside a type-0 piece's data, and the sizes together must equal the data
    // bytes.
    for (const firmware::Block &b : firmware::planBlocks(plain.pieces)) {
        FUZZ_CHECK(b.size > 0 && b.size <= firmware::kBlockLimit);
        const TDataToWriteRec &p = plain.pieces[std::size_t(b.piece)];
        FUZZ_CHECK(p.RecType == 0 && b.position + b.size <= p.Data.size());
        planned += b.size;
    }
    FUZZ_CHECK(planned == dataBytes);
    return 0;
}
