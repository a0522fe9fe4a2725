#include "LinkFixture.h"

#include "exchange/Frame.h"
#include "exchange/TcpTransport.h"
#include "exchange/Transport.h"
#include "exchange/CheckSums.h"
#include "service/Crc.h"
#include "service/Log.h"
#include "service/WgError.h"

#include <gtest/gtest.h>

namespace {

struct PauseCase {
    quint32 baud;
    int ms;
};
class PauseTest : public ::testing::TestWithParam<PauseCase> {};

TEST_P(PauseTest, PauseIsAtLeastTenAndRoundsHalfToEven)
{
    EXPECT_EQ(pauseBeforeSendMs(GetParam().baud), GetParam().ms);
}
// 2240 and 1600 baud give exactly 12.5 and 17.5: an exact half goes to the even neighbour.
INSTANTIATE_TEST_SUITE_P(Rates, PauseTest,
                         ::testing::Values(PauseCase{9600, 10}, PauseCase{1200, 23}, PauseCase{75, 373},
                                           PauseCase{115200, 10}, PauseCase{2400, 12}, PauseCase{2240, 12},
                                           PauseCase{1600, 18}, PauseCase{1697, 16}, PauseCase{0, 10}));

TEST(LinkAttempt, PurgesTransmitThenReceivePausesAndWritesOnceWithCrc)
{
    LinkFixture f;
    TPortProperties p = f.link.settings();
    p.PurgeComRead = true;
    p.PurgeComWrite = true;
    p.Dcb.BaudRate = 1200;
    f.link.setSettings(p);
    f.port.inject(LinkFixture::bytes({0x55, 0x66}));   // stale bytes the receive purge must drop
    f.port.clearRecord();
    f.clock.clearSleeps();

    ASSERT_TRUE(f.link.sendRequest(LinkFixture::bytes({0x01, 0x03, 0x00, 0x00, 0x00, 0x0A})));
    EXPECT_EQ(f.port.trace(), (QStringList{"purgeTx", "purgeRx", "write"}));
    EXPECT_EQ(f.clock.sleeps(), std::vector<int>{23});
    ASSERT_EQ(f.port.writes().size(), 1);
    EXPECT_EQ(f.port.writes()[0], LinkFixture::bytes({0x01, 0x03, 0x00, 0x00, 0x00, 0x0A, 0xC5, 0xCD}));
    EXPECT_TRUE(f.port.pending().isEmpty());
}

TEST(LinkAttempt, NoPurgeUnlessAskedAndAFailedWriteIsReported)
{
    LinkFixture f;
    f.port.clearRecord();
    f.port.failWrites(1);
    EXPECT_FALSE(f.link.sendRequest(LinkFixture::bytes({0x01, 0x03})));
    EXPECT_EQ(f.port.trace(), QStringList{"write"});
}

TEST(LinkChecks, EachFailedCheckCountsOnceWithItsLogText)
{
    LinkFixture f;
    f.port.queueAnswer(LinkFixture::bytes({0x01, 0x03, 0x02}));
    f.link.sendRequest(LinkFixture::bytes({0x01, 0x03}));
    bool ok = true;
    const QByteArray got = f.link.readExact(5, &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(got.size(), 3);
    EXPECT_EQ(f.logged("Error: dwbytes=3"), 1);

    EXPECT_FALSE(f.link.checkCrc(LinkFixture::bytes({0x01, 0x03, 0x00, 0x00, 0x00})));
    EXPECT_EQ(f.logged("FastCRC16"), 1);
    EXPECT_TRUE(f.link.checkCrc(LinkFixture::frame({0x01, 0x03, 0x02, 0x12, 0x34})));

    const QByteArray req = LinkFixture::bytes({0x01, 0x10, 0x00, 0x02, 0x00, 0x01});
    EXPECT_FALSE(f.link.checkEcho(req, LinkFixture::bytes({0x01, 0x90, 0x00, 0x03, 0x00, 0x01}), 6, true));
    EXPECT_EQ(f.logged("Error: Ошибка заголовка"), 1);
    EXPECT_EQ(f.link.errorCount(), 3);

    // Logged only: one line and one error per differing byte, and the attempt stands.
    EXPECT_TRUE(f.link.checkEcho(req, LinkFixture::bytes({0x01, 0x90, 0x00, 0x03, 0x00, 0x01}), 6, false));
    EXPECT_EQ(f.logged("Error: Ошибка заголовка"), 3);
    EXPECT_EQ(f.link.errorCount(), 5);

    // Uncounted checks (identification counts once per pass) still log.
    f.link.readExact(2, &ok, false);
    EXPECT_EQ(f.logged("Error: dwbytes=0"), 1);
    EXPECT_EQ(f.link.errorCount(), 5);
}

TEST(LinkChecks, DiagnosticsStayOutOfTheLogUnlessDetailed)
{
    LinkFixture f;
    LogHub::setDetailed(false);
    bool ok = true;
    f.link.readExact(4, &ok);
    f.link.checkCrc(LinkFixture::bytes({1, 2, 3}));
    EXPECT_TRUE(f.logLines.isEmpty());
    EXPECT_EQ(f.link.errorCount(), 2);
}

TEST(LinkChecks, ShortReadCostsTheAnswerWait)
{
    LinkFixture f;
    const quint32 before = f.clock.tickMs();
    bool ok = true;
    f.link.readExact(8, &ok);
    EXPECT_EQ(f.clock.tickMs() - before, 500u);
}

// Break mode: the line is held 400 ms every 2.4 s; tick differences wrap like a 32-bit counter.
class BreakTest : public ::testing::TestWithParam<quint32> {};

TEST_P(BreakTest, HeldFourHundredMillisecondsEveryTwoPointFourSeconds)
{
    LinkFixture f;
    f.clock.set(GetParam());
    f.link.resetBreakTimer();
    EXPECT_FALSE(f.link.FWriteBreak());   // off: nothing happens
    f.link.setBreakMode(true);
    f.clock.advance(2000);
    EXPECT_FALSE(f.link.FWriteBreak());   // exactly 2000 is not "more than"
    f.clock.advance(1);
    EXPECT_TRUE(f.link.FWriteBreak());
    EXPECT_TRUE(f.port.breakOn());
    f.clock.advance(400);
    EXPECT_TRUE(f.link.FWriteBreak());
    f.clock.advance(1);
    EXPECT_FALSE(f.link.FWriteBreak());
    EXPECT_FALSE(f.port.breakOn());
    f.clock.advance(2001);
    EXPECT_TRUE(f.link.FWriteBreak());
    f.link.setBreakMode(false);           // switching off still releases the held line in time
    f.clock.advance(401);
    EXPECT_FALSE(f.link.FWriteBreak());
    f.clock.advance(5000);
    EXPECT_FALSE(f.link.FWriteBreak());
    EXPECT_EQ(f.port.trace().filter("break").size(), 4);
}
INSTANTIATE_TEST_SUITE_P(Ticks, BreakTest, ::testing::Values(0u, 0xFFFFFF00u, 0xFFFFFFFFu - 2000u));

TEST(LinkBreak, FailureRaisesWithTheRoutineLocation)
{
    LinkFixture f;
    f.link.resetBreakTimer();
    f.link.setBreakMode(true);
    f.port.setBreakFails(true);
    f.clock.advance(2001);
    try {
        f.link.FWriteBreak();
        FAIL() << "no exception";
    } catch (const WgError &e) {
        EXPECT_TRUE(e.message().endsWith("[TReadThread.FWriteBreak]"));
    }
}

TEST(PortNames, ExtractPortNumberTakesTheFirstRunOfDigits)
{
    const struct {
        const char *name;
        int number;
    } cases[] = {{"COM3", 3}, {"COM3:", 3}, {"COM12", 12}, {"\\\\.\\COM10", 10}, {"USB Serial Port (COM7)", 7},
                 {"COM", 0}, {"", 0}, {"CNCA0x12", 0}, {"A1B2", 1}};
    for (const auto &c : cases)
        EXPECT_EQ(ExtractPortNumber(QString::fromUtf8(c.name)), c.number) << c.name;
}

TEST(PortNames, DevicePathAndTransportChoice)
{
#ifdef Q_OS_WIN
    EXPECT_EQ(serialDevicePath("COM9"), "COM9");
    EXPECT_EQ(serialDevicePath("COM10"), "\\\\.\\COM10");
#else
    EXPECT_EQ(serialDevicePath("/dev/ttyUSB0"), "/dev/ttyUSB0");
    EXPECT_EQ(serialDevicePath("COM10"), "COM10");
#endif
    QString host;
    quint16 port = 0;
    EXPECT_TRUE(TcpTransport::parse("tcp://127.0.0.1:4001", &host, &port));
    EXPECT_EQ(host, "127.0.0.1");
    EXPECT_EQ(port, 4001);
    EXPECT_FALSE(TcpTransport::parse("tcp://host", &host, &port));
    EXPECT_FALSE(TcpTransport::parse("/dev/ttyS0", &host, &port));
    EXPECT_NE(dynamic_cast<TcpTransport *>(makeTransport("TCP://h:1").get()), nullptr);
    EXPECT_EQ(dynamic_cast<TcpTransport *>(makeTransport("COM1").get()), nullptr);
}

TEST(CheckSums, CrcOsAndCrcConfigOverTheirTexts)
{
    std::array<QByteArray, 7> ids;
    ids[0] = "Velmar";
    ids[5] = "WG-43";
    EXPECT_EQ(CrcOs(ids), FastCRC16(QByteArray("VelmarWG-43")));

    EXPECT_FALSE(CrcConfigRow({}).has_value());
    const TDataw image = {{0xC001, {0x0001, 0xABCD}}, {0xE800, {}}};
    EXPECT_EQ(CrcConfigRow(image), FastCRC16(QByteArray("C0010001ABCDE800")));
    EXPECT_EQ(crcText(0x0A1F), "0A1F");
}

} // namespace
