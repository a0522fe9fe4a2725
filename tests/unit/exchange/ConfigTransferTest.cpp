/*
 * Tests how configuration is transferred. cfgplan::AdjustReadRanges resizes and cleans a read plan
 * from two descriptor counts, and FWriteCfg and FReadCfg move a TDataw image over a LinkFixture
 * link whose fake port is answered by RegisterModule. The Transfer fixture routes every request
 * written to the port into the module and records configurationRead status texts. Its counts and
 * starts helpers decode the recorded requests, so tests can check how blocks were split, halved on
 * silence and retried. Silence is injected by request index to drive those retry paths.
 */
#include "LinkFixture.h"

#include "config/ConfigText.h"
#include "exchange/ConfigPlan.h"
#include "exchange/ConfigTransfer.h"
#include "exchange/Frame.h"
#include "exchange/Routines.h"
#include "service/Hex.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>

namespace {

using Regs = std::vector<std::uint16_t>;
// Zero-filled register vector of length n.
Regs zeros(std::size_t n) { return Regs(n, 0); }

// ---- range adjustment ------------------------------------------------------------------

struct AdjustCase {
    // The name becomes the suffix of the generated test name.
    const char *name;
    TDataw ranges;
    // The two counts handed to AdjustReadRanges; log holds the messages it is expected to return.
    int ios;
    int iossd;
    std::vector<std::pair<int, int>> expected;   // {start, length}
    QStringList log;
};

class ReadRanges : public ::testing::TestWithParam<AdjustCase> {};

TEST_P(ReadRanges, AdjustedByDescriptorCounts)
{
    const AdjustCase &c = GetParam();
    // A copy, so each case works on its own ranges; shape reduces the result to {start, length} in
    // the order the function leaves the blocks.
    TDataw image = c.ranges;
    const QStringList log = cfgplan::AdjustReadRanges(image, c.ios, c.iossd);
    std::vector<std::pair<int, int>> shape;
    for (const TDatawRec &b : image)
        shape.emplace_back(b.Start, int(b.Values.size()));
    EXPECT_EQ(shape, c.expected);
    EXPECT_EQ(log, c.log);
}

// A WG43-like plan, also used as the read plan when descriptor sizing is tested over the link.
const TDataw wg43Template = {{0xC001, zeros(2)},   {0xC020, zeros(12)},   {0xC040, zeros(13)},
                             {0xC100, zeros(256)}, {0xC200, zeros(3584)}, {0xE800, zeros(1024)}};

// The expected values follow 32 registers at C200 per IOScanner descriptor (valid 1 to 112, so 3
// gives 96) and 16·(n+1) registers at E800 for an IOSSD count n (valid 1 to 63, so 2 gives 48 and
// 63 gives 1024). With an invalid count, the area is cut or dropped, and the C100 header goes too
// when the scanner count is invalid. Blocks starting at odd places in the areas are logged as hex
// start and length and dropped, and missing areas are appended after the surviving blocks, which
// is why D000 comes first.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadRanges,
    ::testing::Values(
        AdjustCase{"template_sized_by_counts", wg43Template, 3, 2,
                   {{0xC001, 2}, {0xC020, 12}, {0xC040, 13}, {0xC100, 256}, {0xC200, 96}, {0xE800, 48}}, {}},
        AdjustCase{"invalid_counts_drop_areas", wg43Template, 0, 64, {{0xC001, 2}, {0xC020, 12}, {0xC040, 13}}, {}},
        AdjustCase{"count_above_112_is_invalid", {{0xC100, zeros(256)}, {0xC200, zeros(64)}}, 113, 0, {}, {}},
        AdjustCase{"erroneous_ranges_logged_and_dropped",
                   {{0xC180, zeros(128)}, {0xC190, zeros(1)}, {0xC250, zeros(3)}, {0xD000, zeros(4)}}, 1, 0,
                   {{0xD000, 4}, {0xC100, 256}, {0xC200, 32}},
                   {"Найден ошибочный диапазон: C180: 0080", "Найден ошибочный диапазон: C190: 0001",
                    "Найден ошибочный диапазон: C250: 0003"}},
        AdjustCase{"missing_areas_appended", {{0xC001, zeros(2)}}, 1, 1,
                   {{0xC001, 2}, {0xC100, 256}, {0xC200, 32}, {0xE800, 32}}, {}},
        AdjustCase{"header_inside_block_cut_when_invalid", {{0xC000, zeros(0x300)}}, 0, 0, {{0xC000, 0x100}}, {}},
        AdjustCase{"one_block_over_both_areas", {{0xC000, zeros(0x300)}}, 2, 0, {{0xC000, 0x200 + 64}}, {}},
        // Positions added by lengthening are not visited: 0xC200 is then appended separately.
        AdjustCase{"lengthened_part_not_visited", {{0xC000, zeros(0x120)}}, 2, 0, {{0xC000, 0x200}, {0xC200, 64}}, {}},
        AdjustCase{"short_header_lengthened", {{0xC100, zeros(2)}}, 5, 0, {{0xC100, 256}, {0xC200, 160}}, {}},
        AdjustCase{"iossd_inside_block_cut_when_invalid", {{0xE7F0, zeros(0x40)}}, 0, 0, {{0xE7F0, 0x10}}, {}},
        AdjustCase{"iossd_shortened_to_count", {{0xE800, zeros(1024)}}, 0, 63, {{0xE800, 1024}}, {}},
        // Merged by the range list: the registers from 0xD000 on survive the descriptor sizing.
        AdjustCase{"merged_block_keeps_extended_table", {{0xC080, zeros(0x80 + 0x100 + 0xE00 + 0x400)}}, 3, 0,
                   {{0xC080, 0x80 + 0x100 + 96}, {0xD000, 0x400}}, {}},
        AdjustCase{"merged_block_keeps_extended_table_without_scanner", {{0xC080, zeros(0x80 + 0x100 + 0xE00 + 0x400)}}, 0, 0,
                   {{0xC080, 0x80}, {0xD000, 0x400}}, {}},
        AdjustCase{"iossd_one_descriptor", {{0xE800, zeros(1024)}}, 0, 1, {{0xE800, 32}}, {}}),
    [](const auto &info) { return std::string(info.param.name); });

// ---- transfer over a fake port ---------------------------------------------------------

// A register store answering 0x03 and 0x10 like a module; `silentAt` makes chosen requests
// (0-based, in order) go unanswered.
struct RegisterModule {
    quint8 address = 1;
    // Sparse store; registers never written read back as zero.
    std::map<int, std::uint16_t> regs;
    // Indexes count every request since requests was last reset, so tests reset requests before
    // reusing the module.
    std::set<int> silentAt;
    int requests = 0;

    // Exception answer: the function code with its high bit set, followed by exception code 3.
    QByteArray exception(quint8 fn) const
    {
        return withCrc(LinkFixture::bytes({address, fn | 0x80, 3}));
    }
    QByteArray operator()(const QByteArray &req)
    {
        // The index is taken before the checks, so a silenced or bad-CRC request still uses up its
        // index.
        const int index = requests++;
        if (silentAt.count(index) || !crcOk(req))
            return {};
        const quint8 fn = quint8(req[1]);
        const int start = (quint8(req[2]) << 8) | quint8(req[3]);
        const int count = (quint8(req[4]) << 8) | quint8(req[5]);
        if (fn == 0x03) {
            // Reads accept 1 to 125 registers; the byte count 2·125 = 250 still fits in one byte.
            if (count < 1 || count > 125)
                return exception(fn);
            QByteArray a = LinkFixture::bytes({address, 0x03, 2 * count});
            for (int k = 0; k < count; ++k) {
                const std::uint16_t v = regs.count(start + k) ? regs[start + k] : 0;
                a.append(char(v >> 8));
                a.append(char(v & 0xFF));
            }
            return withCrc(a);
        }
        if (fn == 0x10) {
            // Writes accept 1 to 123 registers.
            if (count < 1 || count > 123)
                return exception(fn);
            for (int k = 0; k < count; ++k)
                regs[start + k] = std::uint16_t((quint8(req[7 + 2 * k]) << 8) | quint8(req[8 + 2 * k]));
            // A write is acknowledged by echoing address, function, start and count.
            return withCrc(req.left(6));
        }
        return exception(fn);
    }
    // Recomputes the CRC over everything but the last two bytes and compares the whole frame.
    static bool crcOk(const QByteArray &frame) { return withCrc(frame.left(frame.size() - 2)) == frame; }
};

class Transfer : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Tests that queue answers by hand clear this responder with setResponder({}).
        f.port.setResponder([this](const QByteArray &r) { return module(r); });
        QObject::connect(&f.events, &ExchangeEvents::configurationRead, &receiver,
                         [this](const QString &t) { statusTexts << t; });
    }
    // Register counts of the 0x10 / 0x03 requests sent, in order.
    std::vector<int> counts(quint8 fn) const
    {
        // Decodes every recorded write, retries included: byte 1 is the function and bytes 4 and 5
        // are the big-endian count.
        std::vector<int> out;
        for (const QByteArray &w : f.port.writes())
            if (quint8(w[1]) == fn)
                out.push_back((quint8(w[4]) << 8) | quint8(w[5]));
        return out;
    }
    std::vector<int> starts() const
    {
        std::vector<int> out;
        for (const QByteArray &w : f.port.writes())
            out.push_back((quint8(w[2]) << 8) | quint8(w[3]));
        return out;
    }
    // Values are seed·1000+i, so blocks are told apart; for example, ramp(0xC001, 2, 3) gives 3000
    // and 3001.
    static TDatawRec ramp(std::uint16_t start, int n, int seed)
    {
        TDatawRec b{start, {}};
        for (int i = 0; i < n; ++i)
            b.Values.push_back(std::uint16_t(seed * 1000 + i));
        return b;
    }

    LinkFixture f;
    RegisterModule module;
    QObject receiver;
    QStringList statusTexts;
};

TEST_F(Transfer, WriteSplitsIntoChunksOf123AndRetriesWithHalf)
{
    // 300 registers go out as 123, then a silent 123, then the retry with half (61), then the
    // remaining 300−123−61 = 116 in one chunk.
    module.silentAt = {1};   // the second chunk fails once
    const TDataw image = {ramp(0xC000, 300, 1)};
    EXPECT_TRUE(FWriteCfg(f.link, image));
    EXPECT_EQ(counts(0x10), (std::vector<int>{123, 123, 61, 116}));
    for (int i = 0; i < 300; ++i)
        ASSERT_EQ(module.regs[0xC000 + i], image[0].Values[std::size_t(i)]) << i;
    EXPECT_EQ(f.link.goodCount(), 3);
    EXPECT_EQ(f.link.errorCount(), 1);
    // A silent answer is logged as zero bytes received.
    EXPECT_EQ(f.logged("Error: dwbytes=0"), 1);
    EXPECT_EQ(f.logged("Запись конфигурации: OK"), 1);
    EXPECT_FALSE(f.link.busy());
}

TEST_F(Transfer, RetriesNeverSendFewerThanOneRegister)
{
    // One register that never answers: every attempt (5) asks for it again; the next block is not sent.
    module.silentAt = {0, 1, 2, 3, 4};
    // Halving 1 stays at 1, so all five attempts ask for the same register; after the fifth the
    // write stops at position 0.
    EXPECT_FALSE(FWriteCfg(f.link, {ramp(0xC001, 1, 1), ramp(0xC020, 12, 2)}));
    EXPECT_EQ(counts(0x10), (std::vector<int>{1, 1, 1, 1, 1}));
    EXPECT_EQ(f.logged("Ошибка при записи в контроллер. Позиция: 0"), 1);
    EXPECT_EQ(f.logged("Ошибка при записи в контроллер. Запись конфигурации не выполнена"), 1);
    EXPECT_TRUE(module.regs.empty());

    // Two bad answers on a 2-register block: 2, then 1, then single registers that go through.
    f.port.clearRecord();
    // Resetting the index makes silentAt count from this write's first request.
    module.requests = 0;
    module.silentAt = {0, 1};
    const TDataw image = {ramp(0xC001, 2, 3)};
    EXPECT_TRUE(FWriteCfg(f.link, image));
    // 2 is silent, the retry with 1 is silent, then 1 at C001 succeeds and the remaining 1 at C002
    // follows.
    EXPECT_EQ(counts(0x10), (std::vector<int>{2, 1, 1, 1}));
    EXPECT_EQ(module.regs[0xC002], image[0].Values[1]);

    f.port.clearRecord();
    module.requests = 0;
    TDataw read = {{0xC001, zeros(2)}};
    // Skip sends no descriptor-count requests, so the same silence pattern splits the read into 2,
    // 1, 1, 1 as well.
    EXPECT_TRUE(FReadCfg(f.link, read, ModuleType::WG01, DescriptorCounts::Skip, "PV-401"));
    EXPECT_EQ(counts(0x03), (std::vector<int>{2, 1, 1, 1}));
    EXPECT_EQ(read[0].Values, image[0].Values);
}

TEST_F(Transfer, WriteStopsAtTheFirstExhaustedChunkNamingThePosition)
{
    module.silentAt = {2, 3, 4, 5, 6};   // the third block never answers
    const TDataw image = {ramp(0xC001, 2, 1), ramp(0xC020, 12, 2), ramp(0xC040, 13, 3), ramp(0xC100, 4, 4)};
    EXPECT_FALSE(FWriteCfg(f.link, image));
    // The 13-register block is halved 13, 6, 3, 1, 1 over five silent attempts; the position is
    // 2+12 = 14 registers already written, and the C100 block is never sent.
    EXPECT_EQ(counts(0x10), (std::vector<int>{2, 12, 13, 6, 3, 1, 1}));
    EXPECT_EQ(f.logged("Ошибка при записи в контроллер. Позиция: 14"), 1);
    EXPECT_EQ(module.regs.count(0xC100), 0u);
}

TEST_F(Transfer, WriteEchoMismatchIsLoggedButAccepted)
{
    // Only the queued answer is given; it echoes start C099 instead of C001, which is logged and
    // counted as an error, yet the write succeeds.
    f.port.setResponder({});
    f.port.queueAnswer(LinkFixture::frame({1, 0x10, 0xC0, 0x99, 0x00, 0x02}));   // wrong start echoed
    EXPECT_TRUE(FWriteCfg(f.link, {ramp(0xC001, 2, 1)}));
    EXPECT_EQ(f.logged("Error: Ошибка заголовка"), 1);
    EXPECT_EQ(f.link.errorCount(), 1);
    EXPECT_EQ(f.link.goodCount(), 1);
}

TEST_F(Transfer, NothingIsSentWhileTheLineIsHeldInBreak)
{
    f.link.setBreakMode(true);
    f.clock.set(5000);   // more than 2000 ms since the break timer started: the break goes on at once
    EXPECT_TRUE(FWriteCfg(f.link, {ramp(0xC001, 2, 1)}));
    const QStringList &trace = f.port.trace();
    // The trace must show the break switched on, then off, and only then the write.
    const auto on = trace.indexOf("break 1");
    const auto off = trace.indexOf("break 0");
    ASSERT_GE(on, 0);
    ASSERT_GT(off, on);
    EXPECT_GT(trace.indexOf("write"), off);
    ASSERT_EQ(f.port.writeTimes().size(), 1);
    // The single write comes at least 400 ms after the clock value at which the break started.
    EXPECT_GE(f.port.writeTimes()[0], 5000u + 400u);
    EXPECT_EQ(f.link.errorCount(), 0);   // waiting out the break costs no attempt
}

TEST_F(Transfer, EmptyImageWritesNothingAndSucceeds)
{
    EXPECT_TRUE(FWriteCfg(f.link, {}));
    EXPECT_TRUE(f.port.writes().isEmpty());
    EXPECT_EQ(f.logged("Запись конфигурации: OK"), 1);
}

TEST_F(Transfer, ReadSizesDescriptorAreasByTheModuleCounts)
{
    module.regs[0xC101] = 0x0203;   // 3 descriptors, 2 repeats
    module.regs[0xE800] = 2;
    for (int r = 0xC200; r < 0xC200 + 96; ++r)
        module.regs[r] = std::uint16_t(r * 7);
    module.regs[0xE82F] = 0xBEEF;
    module.regs[0xC001] = 0x1234;

    // The C101 and E800 count reads come first, and the log shows 3 and 2, so C200 is read as 96
    // registers and E800 as 48; E82F is the last of those 48.
    TDataw image = wg43Template;
    // Reads overwrite old values; registers the module never set come back as zero.
    image[0].Values = {0xFFFF, 0xFFFF};   // old values do not survive a read
    ASSERT_TRUE(FReadCfg(f.link, image, ModuleType::WG43, DescriptorCounts::Ask, "PV-443"));

    EXPECT_EQ(starts().front(), 0xC101);
    EXPECT_EQ(starts()[1], 0xE800);
    EXPECT_EQ(f.logged("Количество дескрипторов IOScanner: 3"), 1);
    EXPECT_EQ(f.logged("Количество дескрипторов IOSSD: 2"), 1);
    EXPECT_EQ(f.logged("Чтение конфигурации контроллера PV-443: OK "), 1);
    EXPECT_EQ(statusTexts, QStringList{"Конфигурация контроллера: PV-443"});
    ASSERT_EQ(image.size(), 6u);
    EXPECT_EQ(image[0].Values, (Regs{0x1234, 0}));
    EXPECT_EQ(image[4].Values.size(), 96u);
    EXPECT_EQ(image[4].Values[95], std::uint16_t((0xC200 + 95) * 7));
    EXPECT_EQ(image[5].Values.size(), 48u);
    EXPECT_EQ(image[5].Values[47], 0xBEEF);
    for (int n : counts(0x03))
        EXPECT_LE(n, 96);
    // Reads go in chunks of at most 96, so C100's 256 registers become 96, 96 and 64.
    EXPECT_EQ(counts(0x03), (std::vector<int>{1, 1, 2, 12, 13, 96, 96, 64, 96, 48}));
}

TEST_F(Transfer, ReadOfAnIoModuleUsesTheTemplateRangesOnly)
{
    // No descriptor counts are asked for this type; the 256-register block is read from C100, C160
    // and C1C0, that is 96, 96 and 64.
    TDataw image = {{0xC001, zeros(2)}, {0xC020, zeros(12)}, {0xC060, zeros(25)}, {0xC100, zeros(256)}};
    ASSERT_TRUE(FReadCfg(f.link, image, ModuleType::WG01, DescriptorCounts::Ask, "PV-401"));
    EXPECT_EQ(starts(), (std::vector<int>{0xC001, 0xC020, 0xC060, 0xC100, 0xC160, 0xC1C0}));
    EXPECT_EQ(image.size(), 4u);
}

TEST_F(Transfer, SilenceDuringAChunkHalvesThenStopsWithZerosAfter)
{
    module.regs[0xC101] = 0;       // invalid: the areas are dropped
    module.regs[0xE800] = 0;
    for (int r = 0xC040; r < 0xC040 + 13; ++r)
        module.regs[r] = 0x5555;
    // Requests 0 and 1 are the count reads and request 2 is the C040 block; after three attempts
    // on C001 the read gives up, so C020 is never read.
    module.silentAt = {3, 4, 5};   // C001 block (request 3) never answers: 2, then 1 and 1
    TDataw image = {{0xC040, zeros(13)}, {0xC001, zeros(2)}, {0xC020, zeros(12)}};
    image[2].Values[0] = 0x7777;
    EXPECT_FALSE(FReadCfg(f.link, image, ModuleType::WG41, DescriptorCounts::Ask, "PV-441"));
    EXPECT_EQ(counts(0x03), (std::vector<int>{1, 1, 13, 2, 1, 1}));
    EXPECT_EQ(image[0].Values, Regs(13, 0x5555));
    EXPECT_EQ(image[2].Values, zeros(12));   // never read: zeros, not the old values
    EXPECT_EQ(f.logged("Ошибка при чтении конфигурации из контроллера PV-441"), 1);
    EXPECT_TRUE(statusTexts.isEmpty());
    EXPECT_EQ(f.logged("Количество дескрипторов IOScanner: 0"), 1);
    EXPECT_EQ(f.logged("Количество дескрипторов IOSSD: 0"), 0);   // logged only when valid
}

TEST_F(Transfer, ReadFailuresAreLoggedWithTheRequest)
{
    // Six silences cover three attempts for each count read; the next three answers damage the
    // three attempts at reading C001.
    f.port.setResponder({});
    // Descriptor counts: silence on every attempt (3 each) -> both invalid.
    for (int i = 0; i < 6; ++i)
        f.port.queueSilence();
    f.port.queueAnswer(LinkFixture::bytes({1, 0x03, 4}));                 // short header
    f.port.queueAnswer(LinkFixture::frame({1, 0x83, 2}));                  // exception answer
    f.port.queueAnswer(LinkFixture::frame({1, 0x03, 2, 0x12, 0x34}).left(6));   // short data
    TDataw image = {{0xC001, zeros(4)}};
    EXPECT_FALSE(FReadCfg(f.link, image, ModuleType::WG43, DescriptorCounts::Ask, "X"));
    // The logged request is shown in hex, followed by an empty answer.
    const QString countReq = BinToStr(LinkFixture::frame({1, 3, 0xC1, 0x01, 0, 1}));
    EXPECT_EQ(f.logged("Error: dwbytes=0 Запрос:" + countReq + " Ответ: "), 3);
    EXPECT_EQ(f.logged("Error: dwbytes=3 Запрос:" + BinToStr(LinkFixture::frame({1, 3, 0xC0, 0x01, 0, 4}))), 1);
    EXPECT_EQ(f.logged("Error: Ошибка заголовка"), 1);
    EXPECT_EQ(f.logged("Error: dwbytes=1"), 1);   // second read of the third attempt (1 register asked)
    // Six count-read failures plus three data-read failures.
    EXPECT_EQ(f.link.errorCount(), 6 + 3);
}

} // namespace
