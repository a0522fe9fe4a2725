// The Intel HEX firmware reader on arbitrary file bytes, with and without name recognition,
// and the write plan made from what it accepted.
#include "FuzzSupport.h"

#include "firmware/FirmwarePlan.h"
#include "firmware/HexFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzzSetUp();
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QStringList lines = SplitHexText(bytes);

    const HexLoadResult plain = ReadHexLines(lines, QStringLiteral("/tmp/fuzz.hex"), HexNames::Ignore);
    const HexLoadResult named = ReadHexLines(lines, QStringLiteral("/tmp/fuzz.hex"), HexNames::Recognise);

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
