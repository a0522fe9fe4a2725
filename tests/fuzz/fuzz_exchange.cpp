// The answer handling of identification, status poll and configuration read: the module's
// answers are the fuzz bytes, served over the in-memory port with a fake clock.
//
// Input: byte 0 picks the routine (low 2 bits) and the module type (the rest, modulo 10);
// byte 1 holds options (bits 0-1: read attempts - 1, bit 2: ask for the descriptor counts,
// bit 3: purge the receive side before each request). A configuration read then takes a block
// count (0-3) and per block a start word and a length byte. The rest is answers, one per
// request: a word (bits 0-13 the length, bit 14: only the first half is there at once, the
// rest comes after the next read gave up; bit 15: append a valid CRC), then the bytes. When
// the answers run out the module is silent.
#include "FuzzSupport.h"

#include "config/ConfigText.h"
#include "config/Templates.h"
#include "FakeClock.h"
#include "exchange/ConfigTransfer.h"
#include "FakeTransport.h"
#include "exchange/Frame.h"
#include "exchange/Link.h"
#include "exchange/Routines.h"
#include "service/ModuleTypes.h"

namespace {

void queueAnswers(FakeTransport &port, FuzzInput &in)
{
    while (!in.empty()) {
        const std::uint16_t head = in.word();
        QByteArray bytes = in.take(head & 0x3FFF);
        if (head & 0x8000)
            bytes = withCrc(bytes);
        port.queueAnswer(bytes, (head & 0x4000) ? int(bytes.size() / 2) : -1);
    }
}

void fuzzIdentification(Link &link, const FakeTransport &port)
{
    IdentStore ident;
    const bool ok = FReadDeviceId(link, ident);
    // Each request after the first needs an answer that brought a new object.
    FUZZ_CHECK(port.writes().size() <= 7);
    FUZZ_CHECK(ident.Online == ok);
    for (const QByteArray &text : ident.DeviceId)
        FUZZ_CHECK(text.size() <= 255);
    FUZZ_CHECK(index(ident.ModuleType) >= 0 && index(ident.ModuleType) < kModuleTypeCount);
    if (ok)
        FUZZ_CHECK(ident.Identified == (ident.ModuleType != ModuleType::Undefined));
    for (int id = 0; id < 7; ++id)
        ident.text(id);
    // "User Application Name" comes from the wire and becomes part of a template file name
    // that is later rewritten: it must stay one plain name inside the template directory.
    const QString name = TemplateFileName(ident.ModuleType, ident.text(6));
    for (QChar c : name)
        FUZZ_CHECK(c.unicode() >= 0x20 && c != QLatin1Char('/') && c != QLatin1Char('\\') && c != QLatin1Char(':'));
}

void fuzzStatus(Link &link, const FakeTransport &port, ModuleType moduleType)
{
    std::vector<quint16> status{1, 2, 3};
    const bool ok = FReadStatus(link, moduleType, status);
    FUZZ_CHECK(port.writes().size() <= link.tryCntRead());
    if (moduleType == ModuleType::Undefined) {
        FUZZ_CHECK(!ok);
        return;
    }
    FUZZ_CHECK(status.size() == std::size_t(ModuleInfo(moduleType).statusRegisters));
    // A failed poll leaves nothing of an earlier one behind.
    if (!ok)
        for (quint16 v : status)
            FUZZ_CHECK(v == 0);
    FUZZ_CHECK(!link.busy());
}

void fuzzReadCfg(Link &link, ModuleType moduleType, bool readCounts, FuzzInput &in)
{
    TDataw image;
    const int blocks = in.byte() % 4;
    for (int b = 0; b < blocks; ++b) {
        TDatawRec rec;
        rec.Start = in.word();
        rec.Values.assign(in.byte(), 0xA5A5);
        image.push_back(rec);
    }
    const bool ok = FReadCfg(link, image, moduleType, readCounts ? DescriptorCounts::Ask : DescriptorCounts::Skip, QStringLiteral("PV-443"));
    FUZZ_CHECK(!link.busy());
    if (ok && isController(moduleType)) {
        // Ranges inside the IO Scanner area that do not start at its header or descriptors are dropped.
        for (const TDatawRec &b : image)
            FUZZ_CHECK(!(b.Start > 0xC100 && b.Start < 0xC200) && !(b.Start > 0xC200 && b.Start < 0xD000));
    }
    CrcConfig(image);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzzSetUp();
    FuzzInput in(data, size);
    const std::uint8_t pick = in.byte();
    const std::uint8_t options = in.byte();
    const int routine = pick & 3;
    const ModuleType moduleType = ::moduleType((pick >> 2) % kModuleTypeCount);

    FakeClock clock(1000);
    FakeTransport port(&clock);
    ExchangeEvents events;
    TPortProperties p;
    p.ComPort = QStringLiteral("fake");
    p.RTU = 1;
    p.TryCntRead = std::int16_t(1 + (options & 3));
    p.PurgeComRead = (options & 8) != 0;
    port.open(p);
    Link link(&port, events, clock);
    link.setSettings(p);
    link.setAttemptCounts(p.TryCntRead, p.TryCntWrite);

    // The image layout comes before the answers in the input.
    FuzzInput rest = in;
    if (routine >= 2) {
        const int blocks = rest.byte() % 4;
        for (int b = 0; b < blocks; ++b) {
            rest.word();
            rest.byte();
        }
    }
    queueAnswers(port, rest);

    switch (routine) {
    case 0:
        fuzzIdentification(link, port);
        break;
    case 1:
        fuzzStatus(link, port, moduleType);
        break;
    default:
        fuzzReadCfg(link, moduleType, (options & 4) != 0, in);
        break;
    }
    return 0;
}
