/*
 * Checks link-level helpers one at a time: the pause before sending as a function of baud rate,
 * the timed break on the serial line, port-name parsing and transport choice, and the CRC helpers
 * over identification texts and configuration rows. LinkFixture supplies a fake clock and port, so
 * break timing is driven by advancing ticks and no test waits in real time.
 */
#include "LinkFixture.h"

#include "exchange/Frame.h"
#include "exchange/SerialTransport.h"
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
    // The expected values match 28000 divided by the baud rate, rounded half to even, with a floor
    // of 10. For example, 1200 gives 23.3, which becomes 23, and 1697 gives 16.499, which becomes
    // 16. 9600, 115200 and 0 all fall back to 10.
    EXPECT_EQ(pauseBeforeSendMs(GetParam().baud), GetParam().ms);
}
// 2240 and 1600 baud give exactly 12.5 and 17.5: an exact half goes to the even neighbour.
INSTANTIATE_TEST_SUITE_P(Rates, PauseTest,
                         ::testing::Values(PauseCase{9600, 10}, PauseCase{1200, 23}, PauseCase{75, 373},
                                           PauseCase{115200, 10}, PauseCase{2400, 12}, PauseCase{2240, 12},
                                           PauseCase{1600, 18}, PauseCase{1697, 16}, PauseCase{0, 10}));

// Break mode: the line is held 400 ms every 2.4 s; tick differences wrap like a 32-bit counter.
class BreakTest : public ::testing::TestWithParam<quint32> {};

TEST_P(BreakTest, HeldFourHundredMillisecondsEveryTwoPointFourSeconds)
{
    LinkFixture f;
    // Two of the start ticks lie just below 2^32, so the waits cross the counter's wrap; starting
    // at 0xFFFFFFFF - 2000, the asserting tick lands exactly on 0.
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
    // Release comes at 401 ms after assertion, the first tick past the 400 ms hold.
    EXPECT_FALSE(f.link.FWriteBreak());
    EXPECT_FALSE(f.port.breakOn());
    f.clock.advance(2001);
    EXPECT_TRUE(f.link.FWriteBreak());
    f.link.setBreakMode(false);           // switching off still releases the held line in time
    f.clock.advance(401);
    EXPECT_FALSE(f.link.FWriteBreak());
    f.clock.advance(5000);
    EXPECT_FALSE(f.link.FWriteBreak());
    // Two assertions and two releases.
    EXPECT_EQ(f.port.trace().filter("break").size(), 4);
}
INSTANTIATE_TEST_SUITE_P(Ticks, BreakTest, ::testing::Values(0u, 0xFFFFFF00u, 0xFFFFFFFFu - 2000u));

TEST(LinkBreak, FailureRaisesWithTheRoutineLocation)
{
    LinkFixture f;
    f.link.resetBreakTimer();
    f.link.setBreakMode(true);
    // The port refuses to change the break, and FWriteBreak reports this by throwing.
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
    // Only the first run of digits counts: CNCA0x12 gives 0 from its first digit, A1B2 gives 1,
    // and a name without digits gives 0.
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
    // Parsing needs both a host and a port; a serial device path is not a TCP address.
    EXPECT_FALSE(TcpTransport::parse("tcp://host", &host, &port));
    EXPECT_FALSE(TcpTransport::parse("/dev/ttyS0", &host, &port));
    // The TCP link comes from its module; anything else is a serial port.
    EXPECT_EQ(dynamic_cast<SerialTransport *>(makeTransport("TCP://h:1").get()), nullptr);
    EXPECT_NE(dynamic_cast<SerialTransport *>(makeTransport("COM1").get()), nullptr);
}

TEST(CheckSums, CrcOsAndCrcConfigOverTheirTexts)
{
    std::array<QByteArray, 7> ids;
    ids[0] = "Velmar";
    ids[5] = "WG-43";
    // CrcOs runs over the texts joined in id order; empty entries add nothing, so here only ids 0
    // and 5 contribute.
    EXPECT_EQ(CrcOs(ids), FastCRC16(QByteArray("VelmarWG-43")));

    EXPECT_FALSE(CrcConfigRow({}).has_value());
    const TDataw image = {{0xC001, {0x0001, 0xABCD}}, {0xE800, {}}};
    // Each address and value becomes four upper-case hex digits and all are joined; an entry with
    // no values contributes only its address, and an empty image gives no CRC at all.
    EXPECT_EQ(CrcConfigRow(image), FastCRC16(QByteArray("C0010001ABCDE800")));
    EXPECT_EQ(crcText(0x0A1F), "0A1F");
}

} // namespace
