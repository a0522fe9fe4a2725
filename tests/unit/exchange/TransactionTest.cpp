// One transaction through Link::transact on the fake port: the common steps, and each check
// policy with its order of checks, its counts and its detailed-log lines.
#include "LinkFixture.h"

#include "exchange/Frame.h"
#include "exchange/Request.h"
#include "exchange/Transaction.h"
#include "service/Hex.h"
#include "service/Log.h"

#include <gtest/gtest.h>

namespace {
using F = LinkFixture;

// The configured purges come first, transmit then receive, followed by one write with the CRC
// appended and one read of the fixed 7 bytes. Without the receive purge, the injected 0x55 0x66
// would be read as the start of the answer.
TEST(Transaction, PurgesTransmitThenReceivePausesAndWritesOnceWithCrc)
{
    LinkFixture f;
    TPortProperties p = f.link.settings();
    p.PurgeComRead = true;
    p.PurgeComWrite = true;
    p.Dcb.BaudRate = 1200;
    f.link.setSettings(p);
    f.port.inject(F::bytes({0x55, 0x66}));   // stale bytes the receive purge must drop
    f.port.clearRecord();
    f.clock.clearSleeps();
    f.port.queueAnswer(F::frame({0x01, 0x03, 0x02, 0x12, 0x34}));

    const Answer a = f.link.transact(F::bytes({0x01, 0x03, 0x00, 0x00, 0x00, 0x01}), AnswerShape::fixed(7), {});
    EXPECT_TRUE(a.ok);
    EXPECT_EQ(a.bytes, F::frame({0x01, 0x03, 0x02, 0x12, 0x34}));
    EXPECT_EQ(f.port.trace(), (QStringList{"purgeTx", "purgeRx", "write", "read 7->7"}));
    // There is one 23 ms pause at 1200 baud, where the fixture's default rate pauses 10 ms
    // elsewhere in this file.
    EXPECT_EQ(f.clock.sleeps(), std::vector<int>{23});
    EXPECT_EQ(f.port.writes(), QList<QByteArray>{F::frame({0x01, 0x03, 0x00, 0x00, 0x00, 0x01})});
    EXPECT_EQ(f.link.errorCount(), 0);
    EXPECT_EQ(f.link.goodCount(), 0);   // the routine counts its successes
}

TEST(Transaction, NoPurgeUnlessAskedOrAfterAFailedCheck)
{
    LinkFixture f;
    f.port.clearRecord();
    f.port.queueAnswer(F::bytes({0x01, 0x03}));   // short: the rest could still come
    f.link.transact(F::bytes({0x01, 0x03}), AnswerShape::fixed(7), {});
    f.link.transact(F::bytes({0x01, 0x03}), AnswerShape::fixed(7), {});
    // The first call does not purge. Its read gets 2 of 7 bytes and fails, so the next call purges
    // receive before writing, and then its read finds nothing.
    EXPECT_EQ(f.port.trace(), (QStringList{"write", "read 7->2", "purgeRx", "write", "read 7->0"}));
}

TEST(Transaction, AFailedWriteShowsAsAMissingAnswer)
{
    LinkFixture f;
    f.port.failWrites(1);
    EXPECT_FALSE(f.link.transact(F::bytes({0x01, 0x03}), AnswerShape::fixed(7), {}).ok);
    // A failed write is logged and counted the same way as an answer that never came.
    EXPECT_EQ(f.logLines, QStringList{"Error: dwbytes=0"});
    EXPECT_EQ(f.link.errorCount(), 1);
}

// A 0x10 request of address 1 and answers to it, judged by each policy.
const QByteArray kWrite = rtu::writeRegisters(1, 0x0002, std::array<quint16, 1>{0x1234});
// A good answer to 0x10 echoes the request's first six bytes (address, function, start and count)
// followed by the CRC.
const QByteArray kGood = withCrc(kWrite.left(6));
// The CRC is valid, so only the header comparison can fail here, with start 0x0003 against 0x0002.
const QByteArray kWrongStart = F::frame({0x01, 0x10, 0x00, 0x03, 0x00, 0x01});    // one byte differs
// Function 0x90 and start 0x0003 both differ, which the logged-only policy reports twice.
const QByteArray kWrongFunction = F::frame({0x01, 0x90, 0x00, 0x03, 0x00, 0x01}); // two differ
// Flipping the low bit of the last CRC byte breaks only the CRC.
const QByteArray kBadCrc = kGood.left(7) + char(kGood[7] ^ 0x01);
// This answer is wrong in both the echo and the CRC, to show which check runs first.
const QByteArray kBadCrcAndEcho = kWrongStart.left(7) + char(kWrongStart[7] ^ 0x01);

struct PolicyCase {
    const char *name;
    CheckPolicy policy;
    QByteArray answer;
    bool ok;
    QStringList lines;
    int errors;
};
class Policies : public ::testing::TestWithParam<PolicyCase> {};

TEST_P(Policies, ChecksInOrderWithTheirCountsAndLines)
{
    LinkFixture f;
    const PolicyCase &c = GetParam();
    f.port.queueAnswer(c.answer);
    const Answer a = f.link.transact(kWrite, AnswerShape::fixed(8), c.policy);
    EXPECT_EQ(a.ok, c.ok);
    // bytes holds the first 8 bytes received, even when the answer fails its checks.
    EXPECT_EQ(a.bytes, c.answer.left(8));
    EXPECT_EQ(f.logLines, c.lines);
    EXPECT_EQ(f.link.errorCount(), c.errors);
}

// Rejecting fails the attempt on a header mismatch; LoggedOnly logs the mismatch and lets the
// attempt stand.
const CheckPolicy kRejecting{.header = HeaderCheck::Rejecting, .expected = kWrite.left(6)};
const CheckPolicy kLoggedOnly{.header = HeaderCheck::LoggedOnly, .expected = kWrite.left(6)};
// Uncounted still logs but adds no errors, while Quiet counts errors but writes no line.
const CheckPolicy kUncounted{.header = HeaderCheck::Rejecting, .expected = kWrite.left(6), .counting = Counting::Uncounted};
const CheckPolicy kQuiet{.header = HeaderCheck::Rejecting, .expected = kWrite.left(6), .diagnostics = Diagnostics::Quiet};
// Prefixed puts its text before every line, adds the request to the count line and writes an
// answer line before the checks.
const CheckPolicy kPrefixed{.header = HeaderCheck::LoggedOnly,
                            .expected = kWrite.left(6),
                            .prefix = "Запись. ",
                            .requestInCountLine = true,
                            .answerLine = true};
const QString kHeader = "Error: Ошибка заголовка";

// In prefixedAnswerLineThenChecks, the answer line reports all 8 bytes as OK before the CRC check
// fails and logs its own prefixed line.
INSTANTIATE_TEST_SUITE_P(
    Answers, Policies,
    ::testing::Values(
        PolicyCase{"good", kRejecting, kGood, true, {}, 0},
        PolicyCase{"short", kRejecting, kGood.left(5), false, {"Error: dwbytes=5"}, 1},
        PolicyCase{"silent", kRejecting, {}, false, {"Error: dwbytes=0"}, 1},
        PolicyCase{"badCrc", kRejecting, kBadCrc, false, {"FastCRC16"}, 1},
        // The CRC is checked before the header: a frame wrong in both gives the CRC line only.
        PolicyCase{"badCrcAndEcho", kRejecting, kBadCrcAndEcho, false, {"FastCRC16"}, 1},
        PolicyCase{"rejectedEcho", kRejecting, kWrongFunction, false, {kHeader}, 1},
        // Logged only: one line and one error per differing byte, and the attempt stands.
        PolicyCase{"loggedOnlyEcho", kLoggedOnly, kWrongFunction, true, {kHeader, kHeader}, 2},
        PolicyCase{"loggedOnlyBadCrc", kLoggedOnly, kBadCrcAndEcho, false, {"FastCRC16"}, 1},
        PolicyCase{"uncountedShort", kUncounted, kGood.left(3), false, {"Error: dwbytes=3"}, 0},
        PolicyCase{"uncountedEcho", kUncounted, kWrongStart, false, {kHeader}, 0},
        PolicyCase{"quietShort", kQuiet, kGood.left(3), false, {}, 1},
        PolicyCase{"quietEcho", kQuiet, kWrongStart, false, {}, 1},
        PolicyCase{"prefixedShortNamesTheRequest", kPrefixed, kGood.left(2), false,
                   {"Запись. Error: dwbytes=2 Запрос:" + BinToStr(withCrc(kWrite))}, 1},
        PolicyCase{"prefixedAnswerLineThenChecks", kPrefixed, kBadCrc, false,
                   {"Запись. OK: dwbytes=8 Запрос:" + BinToStr(withCrc(kWrite)) + "\r Ответ:" + BinToStr(kBadCrc),
                    "Запись. FastCRC16"},
                   1}),
    [](const auto &info) { return std::string(info.param.name); });

// OneLine merges the byte count, the request and the answer into one line per failed attempt. The
// cases are a good answer, a header alone, a count byte of 4 against the expected 2, and 7 bytes
// with a zero CRC.
TEST(Transaction, OneLinePolicyWritesOneLineAndOneErrorPerFailedAttempt)
{
    const QByteArray req = rtu::readRegisters(1, 0xC101, 1);
    const CheckPolicy oneLine{.header = HeaderCheck::Rejecting,
                              .expected = F::bytes({0x01, 0x03, 0x02}),
                              .diagnostics = Diagnostics::OneLine};
    const QString reqHex = BinToStr(withCrc(req));
    struct Case {
        QByteArray answer;
        bool ok;
    };
    for (const Case &c : {Case{F::frame({1, 3, 2, 0x12, 0x34}), true}, Case{F::bytes({1, 3, 2}), false},
                          Case{F::frame({1, 3, 4, 0x12, 0x34}), false}, Case{F::bytes({1, 3, 2, 0x12, 0x34, 0, 0}), false}}) {
        LinkFixture f;
        f.port.queueAnswer(c.answer);
        EXPECT_EQ(f.link.transact(req, AnswerShape::fixed(7), oneLine).ok, c.ok);
        if (c.ok) {
            EXPECT_TRUE(f.logLines.isEmpty());
            continue;
        }
        // The logged count is the answer's own length, for example 3 for the header-only case.
        EXPECT_EQ(f.logLines, QStringList{QStringLiteral("Error: dwbytes=%1 Запрос:%2 Ответ: %3")
                                              .arg(c.answer.size())
                                              .arg(reqHex, BinToStr(c.answer))});
        EXPECT_EQ(f.link.errorCount(), 1);
    }
}

// Status-like: address, function and byte count are checked between the two reads, before the
// CRC, here without a line of their own.
TEST(Transaction, HeaderAfterTheFirstReadComesBeforeTheRestAndTheCrc)
{
    // Two registers make a 9-byte answer, read as five bytes and then the remaining four.
    const QByteArray req = rtu::readRegisters(1, 0, 2);
    const CheckPolicy checks{.header = HeaderCheck::Rejecting,
                             .expected = F::bytes({1, 3, 4}),
                             .headerAt = HeaderAt::AfterFirstRead,
                             .headerLine = false};
    struct Case {
        const char *name;
        QByteArray answer;
        QStringList trace;
        QStringList lines;
    };
    // The exception frame is exactly five bytes, so its header fails after the first read and no
    // second read is made. The bodyShort frame gets 3 of 4 bytes in its second read and logs that
    // count.
    const Case cases[] = {
        {"good", F::frame({1, 3, 4, 0, 1, 0, 2}), {"read 5->5", "read 4->4"}, {}},
        {"exception", F::frame({1, 0x83, 2}), {"read 5->5"}, {}},
        {"wrongAddressAndCrc", F::bytes({2, 3, 4, 0, 1, 0, 2, 0, 0}), {"read 5->5"}, {}},
        {"bodyShort", F::frame({1, 3, 4, 0, 1, 0, 2}).left(8), {"read 5->5", "read 4->3"}, {"Error: dwbytes=3"}},
        {"badCrc", F::bytes({1, 3, 4, 0, 1, 0, 2, 0, 0}), {"read 5->5", "read 4->4"}, {"FastCRC16"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        LinkFixture f;
        f.port.clearRecord();
        f.port.queueAnswer(c.answer);
        const Answer a = f.link.transact(req, AnswerShape::inTwoReads(5, 4), checks);
        // Only the good case succeeds, and every other case costs one error.
        EXPECT_EQ(a.ok, c.lines.isEmpty() && QByteArray(c.name) == "good");
        EXPECT_EQ(f.port.trace().filter("read"), c.trace);
        EXPECT_EQ(f.logLines, c.lines);
        EXPECT_EQ(f.link.errorCount(), QByteArray(c.name) == "good" ? 0 : 1);
    }
}

TEST(Transaction, AnswerShapeReadsWhatTheAnswerAnnouncesOrRefusesItSilently)
{
    // The third byte says how many follow; more than 4 is refused.
    const AnswerShape shape{3, [](const QByteArray &soFar) {
                                // This gives the bytes still to read after the head. For count 2
                                // with 3 bytes read, that is 3 + 2 + 2 - 3 = 4; a count over 4
                                // returns -1 to refuse the answer.
                                const int n = quint8(soFar[2]);
                                return n > 4 ? -1 : 3 + n + 2 - int(soFar.size());
                            }};
    LinkFixture f;
    f.port.queueAnswer(F::frame({1, 0x6C, 2, 0xAA, 0xBB}));
    const Answer a = f.link.transact(F::bytes({1, 0x6C}), shape, {});
    EXPECT_TRUE(a.ok);
    EXPECT_EQ(a.bytes, F::frame({1, 0x6C, 2, 0xAA, 0xBB}));

    f.port.clearRecord();
    f.port.queueAnswer(F::frame({1, 0x6C, 9, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    // Count 9 is refused without a log line and without an error.
    EXPECT_FALSE(f.link.transact(F::bytes({1, 0x6C}), shape, {}).ok);
    EXPECT_TRUE(f.logLines.isEmpty());
    EXPECT_EQ(f.link.errorCount(), 0);
    // The rest of the refused answer is dropped before the next request.
    f.link.transact(F::bytes({1, 0x6C}), shape, {});
    // Only the receive purge appears, and it drops the refused answer's leftover bytes.
    EXPECT_EQ(f.port.trace().filter("purge"), QStringList{"purgeRx"});
}

TEST(Transaction, DiagnosticsStayOutOfTheLogUnlessDetailed)
{
    LinkFixture f;
    LogHub::setDetailed(false);
    f.port.queueAnswer(kGood.left(2));
    f.port.queueAnswer(kBadCrc);
    f.link.transact(kWrite, AnswerShape::fixed(8), kPrefixed);
    f.link.transact(kWrite, AnswerShape::fixed(8), kRejecting);
    EXPECT_TRUE(f.logLines.isEmpty());
    EXPECT_EQ(f.link.errorCount(), 2);
}

TEST(Transaction, AnAnswerWaitOfItsOwnLeavesThePortSettingsAlone)
{
    LinkFixture f;
    // setupPort applies the fixture settings, so applied() below shows their 500 ms read timeout.
    f.link.setupPort(f.link.settings());
    const quint32 before = f.clock.tickMs();
    f.link.transact(F::bytes({1, 0x6C, 8}), AnswerShape::fixed(6), {}, AnswerWait::of(45000));
    EXPECT_EQ(f.clock.tickMs() - before, 10u + 45000u);   // the pause, then the long wait
    // The long wait is handed to the read itself, while the applied timeout stays at 500.
    EXPECT_EQ(f.port.readWaits(), QList<quint32>{45000});
    EXPECT_EQ(f.port.applied().Timeouts.ReadTotalTimeoutConstant, 500u);

    const quint32 second = f.clock.tickMs();
    f.link.transact(F::bytes({1, 0x6C, 8}), AnswerShape::fixed(6), {});
    // Without a wait of its own, the next transaction uses the 500 ms from the settings.
    EXPECT_EQ(f.clock.tickMs() - second, 10u + 500u);
}

TEST(Transaction, PauseBeforeReadingWhenAsked)
{
    LinkFixture f;
    f.clock.clearSleeps();
    f.port.queueAnswer(kGood);
    f.link.transact(kWrite, AnswerShape::fixed(8), CheckPolicy{.pauseBeforeRead = true});
    // pauseBeforeRead adds a second 10 ms sleep after the usual pause.
    EXPECT_EQ(f.clock.sleeps(), (std::vector<int>{10, 10}));
}

TEST(Retry, AttemptsFollowTheApplicationsCountsAndWaitOutABreak)
{
    LinkFixture f;
    // Read attempts are set to 3 and write attempts to 5.
    f.link.setAttemptCounts(3, 5);
    int made = 0;
    EXPECT_FALSE(retry(f.link, AttemptLimit::Read, BreakCheck::None, [&] { return ++made, false; }));
    EXPECT_EQ(made, 3);
    made = 0;
    // The call succeeds on the fourth of the five allowed write attempts.
    EXPECT_TRUE(retry(f.link, AttemptLimit::Write, BreakCheck::None, [&] { return ++made == 4; }));
    EXPECT_EQ(made, 4);

    f.link.resetBreakTimer();
    f.link.setBreakMode(true);
    f.clock.advance(2001);   // the next check asserts the break for 400 ms
    made = 0;
    quint32 at = 0;
    // WaitOut holds the attempt until the break is released, so the single attempt comes after the
    // break and leaves the break off.
    EXPECT_TRUE(retry(f.link, AttemptLimit::Read, BreakCheck::WaitOut, [&] { at = f.clock.tickMs(); return ++made, true; }));
    EXPECT_EQ(made, 1);
    EXPECT_FALSE(f.port.breakOn());
    EXPECT_GT(at, 1000u + 2001u + 400u);
}

TEST(Chunks, HalvedOnEachFailureButNeverBelowOne)
{
    struct Case { int limit; std::size_t remaining; int failed; int n; };
    // The size is the smaller of limit and remaining, halved once per failure and raised to at
    // least 1. For example, 123 and 177 with one failure give 61, 96 with two failures gives 24,
    // and 2 with three failures gives 0, then 1.
    const Case cases[] = {{123, 300, 0, 123}, {123, 177, 0, 123}, {123, 54, 0, 54}, {123, 177, 1, 61},
                          {123, 1, 1, 1},     {123, 2, 3, 1},     {96, 3584, 0, 96}, {96, 96, 2, 24},
                          {123, 300, 40, 1},  {245, 600, 1, 122}, {245, 110, 1, 55}};
    for (const Case &c : cases)
        EXPECT_EQ(chunkSize(c.limit, c.remaining, c.failed), c.n) << c.remaining << "/" << c.failed;
}

TEST(Chunks, TransferRestoresTheAttemptsAfterEachGoodChunk)
{
    LinkFixture f;
    f.link.setAttemptCounts(3, 2);
    std::vector<int> sizes;
    int calls = 0;
    // Every other attempt fails: each chunk needs two attempts, which the limit of 2 allows.
    const std::size_t moved = transferChunks(f.link, AttemptLimit::Write, 10, 4, [] {}, [&](std::size_t, int n) {
        sizes.push_back(n);
        return ++calls % 2 == 0;
    });
    EXPECT_EQ(moved, 10u);
    EXPECT_EQ(sizes, (std::vector<int>{4, 2, 4, 2, 4, 2, 4, 2, 2, 1, 1, 1}));
    EXPECT_EQ(f.link.goodCount(), 6);
}

TEST(Requests, FramesOfEveryKind)
{
    // readRegisters gives the address, 0x03, the start and the count, each 16-bit value high byte
    // first.
    EXPECT_EQ(rtu::readRegisters(0xF7, 0xC101, 1).toHex(), QByteArray("f703c1010001"));
    EXPECT_EQ(rtu::writeRegisters(1, 0x0004, std::array<quint16, 2>{0x1234, 0xFFFE}).toHex(),
              QByteArray("01100004000204" "1234fffe"));
    EXPECT_EQ(rtu::readDeviceId(1, 2, 3).toHex(), QByteArray("012b0e0203"));
    EXPECT_EQ(rtu::serviceCommand(1, 9).toHex(), QByteArray("016c09"));
    // setClock copies the eight given bytes after 0x66 unchanged, the zero included.
    EXPECT_EQ(rtu::setClock(1, {1, 2, 3, 4, 0, 6, 7, 8}).toHex(), QByteArray("01660102030400060708"));
    const QByteArray w = rtu::writeProgram(0xF7, 0x000801EA, QByteArray("\xAA\xBB", 2));
    // The program address goes low byte first after subcode 06, followed by the length 2 and then
    // the data.
    EXPECT_EQ(w.toHex(), QByteArray("f76c06ea0108000" "2aabb"));
    // readProgram reuses the address and length of a write frame under subcode 07, without the
    // data.
    EXPECT_EQ(rtu::readProgram(w).toHex(), QByteArray("f76c07ea01080002"));
    EXPECT_EQ(rtu::registerValues(F::frame({1, 3, 4, 0x12, 0x34, 0xAB, 0xCD}), 2), (std::vector<quint16>{0x1234, 0xABCD}));
}

} // namespace
