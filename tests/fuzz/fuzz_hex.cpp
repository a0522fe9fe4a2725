// The Intel HEX firmware reader on arbitrary file bytes, with and without name recognition,
// and the write plan made from what it accepted.
#include "FuzzSupport.h"

#include "firmware/FirmwarePlan.h"
#include "firmware/HexFile.h"

namespace {

// A second, plain reading of the records to compare with: the first bad line, or the pieces.
struct Reference {
    int badLine = 0;   // 1-based, 0 = none
    bool end = false;
    TDataToWrite pieces;
};

int digit(QChar c)
{
    const int v = QStringLiteral("0123456789ABCDEF").indexOf(c.toUpper());
    return c.unicode() < 128 ? v : -1;
}

Reference readReference(const QStringList &lines)
{
    Reference ref;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString &line = lines[i];
        QByteArray bytes;
        bool hex = line.size() % 2 == 1;
        for (qsizetype k = 1; hex && k + 1 < line.size(); k += 2) {
            const int hi = digit(line[k]), lo = digit(line[k + 1]);
            hex = hi >= 0 && lo >= 0;
            bytes.append(char(hi * 16 + lo));
        }
        std::uint8_t sum = 0;
        for (char b : bytes)
            sum = std::uint8_t(sum + std::uint8_t(b));
        const bool good = line.size() >= 11 && line[0] == QLatin1Char(':') && hex
                          && line.size() == 2 * std::uint8_t(bytes[0]) + 11 && sum == 0;
        if (!good) {
            ref.badLine = int(i + 1);
            ref.pieces.clear();
            return ref;
        }
        const int type = std::uint8_t(bytes[3]);
        if (type == 1) {
            ref.end = true;
            break;
        }
        const std::uint16_t address = std::uint16_t(std::uint8_t(bytes[1]) << 8 | std::uint8_t(bytes[2]));
        const QByteArray data = bytes.mid(4, bytes.size() - 5);
        if (data.isEmpty())
            continue;
        if (!ref.pieces.empty() && ref.pieces.back().RecType == type
            && ref.pieces.back().Offset + ref.pieces.back().Data.size() == address)
            ref.pieces.back().Data.append(data);
        else
            ref.pieces.push_back(TDataToWriteRec{address, std::uint8_t(type), data});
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
    FUZZ_CHECK(plain.ok() == (ref.badLine == 0));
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
        FUZZ_CHECK(plain.error->lineNumber >= 1 && plain.error->lineNumber <= lines.size());
        FUZZ_CHECK(named.error->lineNumber == plain.error->lineNumber);
        return 0;
    }
    if (named.recognised)
        FUZZ_CHECK(named.table.has_value());

    DumpPieces(plain.pieces);
    std::int64_t dataBytes = 0;
    for (const TDataToWriteRec &p : plain.pieces) {
        FUZZ_CHECK(!p.Data.isEmpty());
        if (p.RecType == 0)
            dataBytes += p.Data.size();
    }
    // Every data byte is sent exactly once, in blocks the write request can carry.
    std::int64_t planned = 0;
    for (const firmware::Block &b : firmware::planBlocks(plain.pieces)) {
        FUZZ_CHECK(b.size > 0 && b.size <= firmware::kBlockLimit);
        const TDataToWriteRec &p = plain.pieces[std::size_t(b.piece)];
        FUZZ_CHECK(p.RecType == 0 && b.position + b.size <= p.Data.size());
        planned += b.size;
    }
    FUZZ_CHECK(planned == dataBytes);
    return 0;
}
