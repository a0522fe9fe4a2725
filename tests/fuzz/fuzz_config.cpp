// The configuration text reader (templates and .cfg files) on arbitrary file bytes, and the
// write/read round trip of whatever it accepted.
#include "FuzzSupport.h"

#include "config/ConfigText.h"

namespace {

// What a written file reads back as: blocks without values write nothing, and a block that
// starts where the previous written one ends is merged into it.
TDataw afterRoundTrip(const TDataw &image)
{
    TDataw out;
    for (const TDatawRec &b : image) {
        if (b.Values.empty())
            continue;
        if (!out.empty() && std::size_t(out.back().Start) + out.back().Values.size() == b.Start)
            out.back().Values.insert(out.back().Values.end(), b.Values.begin(), b.Values.end());
        else
            out.push_back(b);
    }
    return out;
}

// Registers past 0xFFFF do not exist; a block running into them has no faithful text form.
bool withinAddressSpace(const TDataw &image)
{
    for (const TDatawRec &b : image)
        if (std::size_t(b.Start) + b.Values.size() > 0x10000)
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzzSetUp();
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QStringList lines = SplitConfigLines(DecodeConfigBytes(bytes));

    TDataw image;
    const ConfigReadResult r = TakeConfigLines(image, lines);
    FUZZ_CHECK(r.opened);
    FUZZ_CHECK(r.linesTaken >= 0 && r.linesTaken <= lines.size());
    if (!r.ok) {
        FUZZ_CHECK(r.lineNumber == r.linesTaken + 1);
        FUZZ_CHECK(r.error.startsWith(kLineTooShort) || r.error.startsWith(kLineMalformed));
    } else {
        FUZZ_CHECK(r.linesTaken == lines.size());
    }

    // The lines taken before an error stay; what they hold must survive a save and a reload.
    CrcConfig(image);
    if (!withinAddressSpace(image))
        return 0;
    const QByteArray text = ConfigToText(image);
    TDataw reread;
    const ConfigReadResult again = TakeConfigLines(reread, SplitConfigLines(DecodeConfigBytes(text)));
    FUZZ_CHECK(again.ok);
    FUZZ_CHECK(reread == afterRoundTrip(image));
    return 0;
}
