/*
 * Drives FReadStatus over the fixture's link and fake port. Each test queues canned answers, polls
 * once, then checks the bytes written, the decoded registers, the link's busy flag, its good and
 * error counts and the detailed-log lines. statusAnswer appends a real CRC, so only the part a
 * case changes is wrong. Bad answers are queued ahead of a good one to show that each bad answer
 * costs exactly one attempt.
 */
#include "LinkFixture.h"

#include "exchange/Frame.h"
#include "exchange/Routines.h"
#include "service/ModuleTypes.h"

#include <gtest/gtest.h>

namespace {

// A status answer from address 1 with registers k -> 0x0100 + k; `countByte` < 0 = the right one.
QByteArray statusAnswer(int n, int countByte = -1)
{
    // The count byte is normally two per register, so n = 4 gives 8. Passing a count lets a case
    // announce a length that disagrees with the registers that follow.
    QByteArray a = LinkFixture::bytes({0x01, 0x03, countByte < 0 ? 2 * n : countByte});
    for (int k = 0; k < n; ++k)
        a.append(char(0x01)).append(char(k));
    return withCrc(a);
}

// status starts as three 7s, so a test can tell whether the poll resized and overwrote it.
struct StatusFixture : LinkFixture {
    std::vector<quint16> status{7, 7, 7};
    bool poll(ModuleType type) { return FReadStatus(link, type, status); }
};

TEST(StatusPoll, RequestCountFollowsTheModuleType)
{
    for (int type = 0; type < 9; ++type) {
        StatusFixture f;
        // n comes from the module table, so the requested count and the expected answer length
        // follow each type.
        const int n = ModuleInfo(moduleType(type)).statusRegisters;
        f.port.queueAnswer(statusAnswer(n));
        ASSERT_TRUE(f.poll(moduleType(type))) << type;
        ASSERT_EQ(f.port.writes().size(), 1);
        EXPECT_EQ(f.port.writes()[0], LinkFixture::frame({0x01, 0x03, 0x00, 0x00, 0x00, n})) << type;
        ASSERT_EQ(f.status.size(), std::size_t(n));
        // Register k is sent as 0x01 then k, so for n = 4 the last value reads back as 0x0103.
        EXPECT_EQ(f.status.back(), 0x0100 + n - 1);   // big-endian on the wire
        EXPECT_FALSE(f.link.busy());
        EXPECT_EQ(f.link.goodCount(), 1);
    }
}

TEST(StatusPoll, Wg03AtAddressOneSendsTheKnownFrame)
{
    StatusFixture f;
    f.port.queueAnswer(statusAnswer(4));
    ASSERT_TRUE(f.poll(ModuleType::WG03));
    // The CRC bytes are written out here instead of being computed with withCrc, which pins the
    // whole frame against fixed bytes.
    EXPECT_EQ(f.port.writes()[0], LinkFixture::bytes({0x01, 0x03, 0x00, 0x00, 0x00, 0x04, 0x44, 0x09}));
}

TEST(StatusPoll, UndefinedModuleSendsNothingAndStaysBusy)
{
    StatusFixture f;
    EXPECT_FALSE(f.poll(ModuleType::Undefined));
    EXPECT_TRUE(f.port.writes().isEmpty());
    // No request is made for Undefined, and the test holds that the link is left busy afterwards.
    EXPECT_TRUE(f.link.busy());
}

// Each bad first answer costs one attempt; the second attempt succeeds.
struct Retry {
    const char *name;
    QByteArray answer;
    QString log;   // empty: the check fails without a log line
};
class StatusRetry : public ::testing::TestWithParam<Retry> {};

TEST_P(StatusRetry, BadAnswerCostsOneAttemptAndOneError)
{
    StatusFixture f;
    // The first attempt consumes the bad answer and the second consumes the good one, hence two
    // writes.
    f.port.queueAnswer(GetParam().answer);
    f.port.queueAnswer(statusAnswer(4));
    EXPECT_TRUE(f.poll(ModuleType::WG03));
    EXPECT_EQ(f.port.writes().size(), 2);
    EXPECT_EQ(f.link.errorCount(), 1);
    EXPECT_EQ(f.link.goodCount(), 1);
    if (GetParam().log.isEmpty()) {
        EXPECT_TRUE(f.logLines.isEmpty()) << f.logLines.join('|').toStdString();
    } else {
        EXPECT_EQ(f.logLines, QStringList{GetParam().log});
    }
}

QByteArray withFlippedCrc()
{
    QByteArray a = statusAnswer(4);
    // Flipping every bit of the first CRC byte keeps the length right, so only the CRC check can
    // reject this answer.
    a[a.size() - 2] = char(a[a.size() - 2] ^ 0xFF);
    return a;
}

// In oneByteShort, 12 of the 13 bytes arrive and the logged 7 equals what remains after the first
// five bytes. In headOnly, the line logs the 2 bytes that came.
INSTANTIATE_TEST_SUITE_P(
    Answers, StatusRetry,
    ::testing::Values(Retry{"countTwoNMinusTwo", statusAnswer(3, 6), ""},
                      Retry{"exception", LinkFixture::frame({0x01, 0x83, 0x02}), ""},
                      Retry{"wrongAddress", withCrc(LinkFixture::bytes({0x02, 0x03, 0x08, 0, 0, 0, 0, 0, 0, 0, 0})), ""},
                      Retry{"oneByteShort", statusAnswer(4).chopped(1), "Error: dwbytes=7"},
                      Retry{"headOnly", LinkFixture::bytes({0x01, 0x03}), "Error: dwbytes=2"},
                      Retry{"badCrc", withFlippedCrc(), "FastCRC16"},
                      // The header is checked before the CRC: no "FastCRC16" line for this one.
                      Retry{"wrongAddressAndBadCrc", LinkFixture::bytes({0x02, 0x03, 0x08, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), ""}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(StatusPoll, SilentDeviceCostsOneAnswerWaitPerAttemptAndLeavesZeros)
{
    StatusFixture f;
    // Three read attempts run with nothing queued, and each one writes, reads nothing and logs
    // dwbytes=0.
    f.link.setAttemptCounts(3, 5);
    const quint32 before = f.clock.tickMs();
    EXPECT_FALSE(f.poll(ModuleType::WG03));
    EXPECT_EQ(f.port.writes().size(), 3);
    EXPECT_EQ(f.port.shortReads(), 3);
    EXPECT_EQ(f.link.errorCount(), 3);
    EXPECT_EQ(f.logged("Error: dwbytes=0"), 3);
    EXPECT_EQ(f.clock.tickMs() - before, 3u * (500 + 10));   // answer wait + pause per attempt
    // The status vector is resized to the four WG03 registers and zeroed even though no answer
    // came.
    EXPECT_EQ(f.status, std::vector<quint16>(4, 0));
    EXPECT_FALSE(f.link.busy());
}

TEST(StatusPoll, AttemptCountIsReadFromTheApplicationAtEachCheck)
{
    StatusFixture f;
    // With the read attempt count set to 1, the poll gives up after a single write.
    f.link.setAttemptCounts(1, 5);
    EXPECT_FALSE(f.poll(ModuleType::WG03));
    EXPECT_EQ(f.port.writes().size(), 1);
}

TEST(StatusPoll, AssertedBreakNeitherSendsNorCounts)
{
    StatusFixture f;
    // The break timer is restarted before break mode is set, so that advancing 2001 ms makes the
    // next check assert the break.
    f.link.resetBreakTimer();
    f.link.setBreakMode(true);
    f.clock.advance(2001);   // the next check asserts the break
    f.port.queueAnswer(statusAnswer(4));
    const quint32 before = f.clock.tickMs();
    EXPECT_TRUE(f.poll(ModuleType::WG03));
    ASSERT_EQ(f.port.writes().size(), 1);
    EXPECT_GT(f.port.writeTimes()[0] - before, 400u);   // sent only once the break was released
    // Waiting out the break is not counted as an error.
    EXPECT_EQ(f.link.errorCount(), 0);
    EXPECT_FALSE(f.port.breakOn());
}

} // namespace
