/*
 * Drives a simulated WG-43 through SimServer on a pseudo-terminal, on TCP and on a serial device
 * path, sending request frames through SimLine and checking the bytes that come back. Most tests
 * use PtyFixture, which starts a server and opens a SimLine on its endpoint before each test.
 * Tests that need other options close the line and call start again. Faults are parsed from text
 * by parseFault and installed with setFaults, which replaces any earlier set, so each case shapes
 * only the answers that follow it. Timing checks allow about 10 ms under the delay asked for.
 */
#include "SimLine.h"
#include "sim/Module.h"
#include "sim/SimServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string_view>
#include <thread>

#include <poll.h>
#include <pty.h>
#include <unistd.h>

using namespace std::chrono;
using wgsim::Fault;
using wgsim::SimServer;

namespace {

// Builds a frame from hex text and passes it through withCrc. The badcrc case below shows the two
// added bytes are the checksum, so kReadConfig is 8 bytes on the line and its answer is 7 + 2 = 9.
QByteArray hex(const char *text) { return wgsim::withCrc(QByteArray::fromHex(text)); }

const QByteArray kReadConfig = hex("F703C0000002");      // answer: 9 bytes
const QByteArray kReadConfigAnswer = hex("F70304" "00000000");
const QByteArray kIdentify = hex("F72B0E0100");

// Parses each text. A text that fails to parse fails the calling test through EXPECT_TRUE, but its
// returned Fault is still appended, so the list keeps one entry per text.
QList<Fault> faults(std::initializer_list<const char *> texts)
{
    QList<Fault> out;
    for (const char *s : texts) {
        bool ok = false;
        out.append(wgsim::parseFault(QString::fromLatin1(s), &ok));
        EXPECT_TRUE(ok) << s;
    }
    return out;
}

// A WG-43 on a pseudo-terminal and a master end opened on it.
struct PtyFixture : ::testing::Test {
    // Replaced each time start runs; assigning the new server destroys the old one.
    std::unique_ptr<SimServer> server;
    SimLine line;
    // A failed ASSERT here ends only this helper; the calling test goes on with the failure
    // recorded.
    void start(wgsim::SimOptions o = {})
    {
        server = std::make_unique<SimServer>(o);
        QString error;
        ASSERT_TRUE(server->startPty(&error)) << error.toStdString();
        ASSERT_TRUE(line.open(server->endpoint())) << server->endpoint().toStdString();
    }
    void SetUp() override { start(); }
};

} // namespace

TEST(FaultText, parsesTheGrammarAndRejectsNonsense)
{
    // The table spells out kind[:param][@function[.sub]][#firstN]. Kinds match without regard to
    // case (ADDR), and a function may be hex or decimal (@16 gives 16). A sub or firstN of -1
    // means that part was absent. A kind without a parameter takes a default, 1 for short and 4
    // for exception.
    struct Case {
        const char *text;
        Fault::Kind kind;
        int param;
        int function;
        int sub;
        int firstN;
    } good[] = {
        {"silence", Fault::Silence, 0, 0, -1, -1},
        {"short:3", Fault::Short, 3, 0, -1, -1},
        {"short", Fault::Short, 1, 0, -1, -1},
        {"badcrc@0x03", Fault::BadCrc, 0, 3, -1, -1},
        {"ADDR", Fault::WrongAddress, 0, 0, -1, -1},
        {"func", Fault::WrongFunction, 0, 0, -1, -1},
        {"exception:2@0x2B", Fault::Exception, 2, 0x2B, -1, -1},
        {"exception", Fault::Exception, 4, 0, -1, -1},
        {"garbage:5", Fault::Garbage, 5, 0, -1, -1},
        {"gap:50", Fault::Gap, 50, 0, -1, -1},
        {"late:800", Fault::Late, 800, 0, -1, -1},
        {"badcrc#2", Fault::BadCrc, 0, 0, -1, 2},
        {"refuse@0x6C.4#1", Fault::Refuse, 1, 0x6C, 4, 1},
        {"silence@16", Fault::Silence, 0, 16, -1, -1},
        {"exception:2@0x2B.2", Fault::Exception, 2, 0x2B, 2, -1},
    };
    for (const Case &c : good) {
        bool ok = false;
        const Fault f = wgsim::parseFault(QString::fromLatin1(c.text), &ok);
        EXPECT_TRUE(ok) << c.text;
        EXPECT_EQ(f.kind, c.kind) << c.text;
        EXPECT_EQ(f.param, c.param) << c.text;
        EXPECT_EQ(f.function, c.function) << c.text;
        EXPECT_EQ(f.subCode, c.sub) << c.text;
        EXPECT_EQ(f.firstN, c.firstN) << c.text;
    }
    // Each text breaks one rule: empty or unknown kind, a missing or non-numeric parameter, a
    // function above 0xFF, a negative delay, a first-N of zero, an exception code of 0 or 300, a
    // repeated # part, or trailing text.
    for (const char *bad : {"", "loud", "short:", "short:x", "badcrc@", "badcrc@0x100", "late:-5", "silence#0",
                            "exception:0", "exception:300", "badcrc@3#2#3", "short:3 extra"}) {
        // ok starts true, so only parseFault setting it false lets the check pass.
        bool ok = true;
        wgsim::parseFault(QString::fromLatin1(bad), &ok);
        EXPECT_FALSE(ok) << bad;
    }
}

// Each fault kind shapes the answer of a 9-byte configuration read.
TEST_F(PtyFixture, faultKindsShapeTheAnswer)
{
    struct Case {
        const char *text;
        // For short:3 this is 6, because the fault drops three bytes of the 9-byte answer.
        int length; // bytes to wait for
        std::function<void(const QByteArray &)> check;
    } cases[] = {
        {"silence", 9, [](const QByteArray &a) { EXPECT_TRUE(a.isEmpty()); }},
        {"short:3", 6, [](const QByteArray &a) { EXPECT_EQ(a, kReadConfigAnswer.left(6)); }},
        {"badcrc", 9, [](const QByteArray &a) {
             // Only the checksum is spoiled: the seven bytes before it match the true answer.
             EXPECT_EQ(a.left(7), kReadConfigAnswer.left(7));
             EXPECT_FALSE(wgsim::crcOk(a));
         }},
        {"addr", 9, [](const QByteArray &a) {
             ASSERT_EQ(a.size(), 9);
             // The address differs from 247 yet the CRC still checks, so the frame looks valid but
             // belongs to another address.
             EXPECT_NE(quint8(a[0]), 247);
             EXPECT_TRUE(wgsim::crcOk(a));
         }},
        {"func", 9, [](const QByteArray &a) {
             ASSERT_EQ(a.size(), 9);
             EXPECT_NE(a[1], 0x03);
             // The function byte changes without the 0x80 exception bit, again with a valid CRC.
             EXPECT_EQ(quint8(a[1]) & 0x80, 0);
             EXPECT_TRUE(wgsim::crcOk(a));
         }},
        {"exception:2@0x03", 5, [](const QByteArray &a) { EXPECT_EQ(a, hex("F78302")); }},
        {"exception:2@0x2B", 9, [](const QByteArray &a) { EXPECT_EQ(a, kReadConfigAnswer); }},
        {"garbage:5", 5, [](const QByteArray &a) { EXPECT_EQ(a.size(), 5); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        server->setFaults(faults({c.text}));
        // A silent answer never arrives, so its wait is cut to 300 ms instead of 2000.
        c.check(line.transact(kReadConfig, c.length, std::string_view(c.text) == "silence" ? 300 : 2000));
        // A short extra read proves the fault added no trailing bytes that would spill into the
        // next case's answer.
        EXPECT_TRUE(line.read(64, 30).isEmpty()) << "nothing more than the shaped answer";
    }
    // An empty list restores normal answers.
    server->setFaults({});
    EXPECT_EQ(line.transact(kReadConfig, 9), kReadConfigAnswer);
}

TEST_F(PtyFixture, firstNFailsOnlyTheFirstMatchingRequests)
{
    // #2 counts only requests for function 0x03. The identify request before them is answered
    // normally, the next two reads get a bad CRC, and the third is clean.
    server->setFaults(faults({"badcrc@0x03#2"}));
    // With 255 bytes asked and a 300 ms limit, transact returns whatever arrived when the time ran
    // out.
    EXPECT_TRUE(wgsim::crcOk(line.transact(kIdentify, 255, 300))) << "other functions are not counted";
    EXPECT_FALSE(wgsim::crcOk(line.transact(kReadConfig, 9)));
    EXPECT_FALSE(wgsim::crcOk(line.transact(kReadConfig, 9)));
    EXPECT_EQ(line.transact(kReadConfig, 9), kReadConfigAnswer);
}

// A module that refuses the regular identification stream still answers the basic one.
TEST_F(PtyFixture, readCodeFilterRefusesOnlyTheRegularStream)
{
    // The .2 filter matches only the second request below, so kIdentify is answered in full and
    // F72B0E0203 gets the short exception answer carrying code 2 from the fault text.
    server->setFaults(faults({"exception:2@0x2B.2"}));
    const QByteArray basic = line.transact(kIdentify, 255, 300);
    EXPECT_TRUE(wgsim::crcOk(basic));
    EXPECT_EQ(basic.left(4), QByteArray::fromHex("F72B0E01"));
    EXPECT_EQ(line.transact(hex("F72B0E0203"), 5, 1000), hex("F7AB02"));
}

// A refused or excepted request is not acted on: Begin Programming leaves the module as it was.
TEST_F(PtyFixture, refusedBeginProgrammingLeavesTheModuleUntouched)
{
    // Each pass installs a new list and so a fresh budget of one. Sub-code 00 does not match the
    // .4 filter and does not spend it.
    for (const auto &[text, answer] : {std::pair{"refuse@0x6C.4#1", hex("F76C0401")}, std::pair{"exception:4@0x6C.4#1", hex("F7EC04")}}) {
        SCOPED_TRACE(text);
        server->setFaults(faults({text}));
        EXPECT_EQ(line.transact(hex("F76C00"), 6), hex("F76C0000")) << "other sub-codes answer normally";
        EXPECT_EQ(line.transact(hex("F76C04"), 6, 300), answer);
        // Neither a refusal nor an exception starts programming, and the user application stays.
        EXPECT_FALSE(server->module().programming());
        EXPECT_TRUE(server->module().hasUserApp());
    }
    // The last pass spent its #1 budget, so this Begin Programming is carried out.
    EXPECT_EQ(line.transact(hex("F76C04"), 6), hex("F76C0400")) << "the budget of one is spent";
    EXPECT_TRUE(server->module().programming());
}

TEST_F(PtyFixture, lateAndGapFaultsDelayTheAnswer)
{
    server->setFaults(faults({"late:300"}));
    auto t = steady_clock::now();
    EXPECT_EQ(line.transact(kReadConfig, 9, 2000), kReadConfigAnswer);
    // late:300 holds back the whole answer; 290 ms leaves 10 ms of slack.
    EXPECT_GE(steady_clock::now() - t, milliseconds(290));

    server->setFaults(faults({"gap:200"}));
    line.write(kReadConfig);
    // A 100 ms read returns only the bytes before the 200 ms pause. The asserts demand that the
    // answer was split, neither absent nor whole.
    const QByteArray head = line.read(9, 100);
    // The clock starts after the first part, so the 50 ms bound measures only the rest of the
    // pause.
    t = steady_clock::now();
    ASSERT_GT(head.size(), 0);
    ASSERT_LT(head.size(), 9) << "the answer pauses in the middle";
    EXPECT_EQ(head + line.read(9 - int(head.size()), 2000), kReadConfigAnswer);
    EXPECT_GE(steady_clock::now() - t, milliseconds(50)) << "the rest came after the pause";
}

// Junk is dropped at the next silence; frames for other addresses are seen and recorded, not answered.
TEST_F(PtyFixture, framingDropsJunkAndIgnoresOtherAddresses)
{
    // Two stray bytes followed by 30 ms of silence form a frame of their own, which is recorded
    // but not answered.
    line.write(QByteArray::fromHex("0102"));
    std::this_thread::sleep_for(milliseconds(30)); // longer than the frame gap
    EXPECT_EQ(line.transact(kReadConfig, 9), kReadConfigAnswer);

    const quint64 seen = server->requestsSeen();
    // Address 01 is not the module's, so no answer comes within 200 ms, yet the counter grows by
    // one.
    EXPECT_TRUE(line.transact(hex("0103C0000002"), 9, 200).isEmpty());
    EXPECT_EQ(server->requestsSeen(), seen + 1);
    // takeRequests returns every recorded frame in arrival order, the junk included, and empties
    // the record, as the next call shows.
    EXPECT_EQ(server->takeRequests(), (QList<QByteArray>{QByteArray::fromHex("0102"), kReadConfig, hex("0103C0000002")}));
    EXPECT_TRUE(server->takeRequests().isEmpty());
}

// A request in pieces within the character gap (32 ms at 1200 baud) is one request.
TEST_F(PtyFixture, requestInPiecesWithinTheGapIsOneRequest)
{
    wgsim::SimOptions o;
    o.baud = 1200;
    // Closing the line first lets start replace the server with one at 1200 baud and reopen the
    // line on its endpoint.
    line.close();
    start(o);
    line.write(kReadConfig.left(3));
    // 2 ms is far below the 32 ms gap, so the server must join both writes into one frame.
    std::this_thread::sleep_for(milliseconds(2));
    EXPECT_EQ(line.transact(kReadConfig.mid(3), 9, 2000), kReadConfigAnswer);
    // Only one frame is recorded, because the new server has seen nothing else.
    EXPECT_EQ(server->takeRequests(), QList<QByteArray>{kReadConfig});
}

// With a baud rate the request and the answer take their line time: 61 characters at 9600 8N1.
TEST_F(PtyFixture, baudRateKeepsTheLineTiming)
{
    wgsim::SimOptions o;
    o.baud = 9600;
    line.close();
    start(o);
    const auto t = steady_clock::now();
    EXPECT_EQ(line.transact(hex("F70300000018"), 53, 2000).size(), 53);
    // The request is 8 bytes and the answer 53, so 61 characters. At 10 bits each and 9600 baud
    // that is 61 × 10 × 1 000 000 / 9600 ≈ 63 541 µs, and the bound takes off 2000 µs of slack.
    EXPECT_GE(steady_clock::now() - t, microseconds(61 * 10 * 1'000'000 / 9600 - 2000));
}

TEST_F(PtyFixture, memoryTestTakesItsTimeAndStopInterruptsWaits)
{
    server->module().setMemoryTestMs(300);
    const auto t = steady_clock::now();
    // The answer must wait out the 300 ms memory test set above.
    EXPECT_EQ(line.transact(hex("F76C08"), 6, 3000), hex("F76C0800"));
    EXPECT_GE(steady_clock::now() - t, milliseconds(290));

    server->setFaults(faults({"late:60000"}));
    line.write(kReadConfig);
    // The sleep lets the server take the request and enter its 60 s delay before stop is called.
    std::this_thread::sleep_for(milliseconds(50));
    const auto s = steady_clock::now();
    server->stop();
    EXPECT_LT(steady_clock::now() - s, seconds(5)) << "stop must not wait out a late answer";
}

TEST(SimServerTcp, answersOneClientAtATimeTheNewestWins)
{
    SimServer server({});
    QString error;
    // Port 0 lets the system pick a free port, which the endpoint then carries.
    ASSERT_TRUE(server.startTcp(0, &error)) << error.toStdString();
    ASSERT_TRUE(server.endpoint().startsWith(QLatin1String("tcp://127.0.0.1:"))) << server.endpoint().toStdString();
    SimLine first, second;
    ASSERT_TRUE(first.open(server.endpoint()));
    EXPECT_EQ(first.transact(kReadConfig, 9), kReadConfigAnswer);
    // Opening a second client makes the server drop the first, whose later request gets nothing
    // within 300 ms.
    ASSERT_TRUE(second.open(server.endpoint()));
    EXPECT_EQ(second.transact(kReadConfig, 9), kReadConfigAnswer);
    EXPECT_TRUE(first.transact(kReadConfig, 9, 300).isEmpty()) << "the older client was let go";
}

TEST(SimServerStart, reportsWhyItCannotStart)
{
    SimServer server({});
    QString error;
    EXPECT_FALSE(server.startDevice(QStringLiteral("/nonexistent/tty"), &error));
    // The error text names the path that failed.
    EXPECT_TRUE(error.contains(QLatin1String("/nonexistent/tty")));
    ASSERT_TRUE(server.startPty(&error));
    // A server already running on a pty refuses a second transport.
    EXPECT_FALSE(server.startPty(&error)) << "one transport per server";
}

// Answering a TCP client that has gone must not raise SIGPIPE in the host process (tests, wgconf-cli).
TEST(SimServerTcp, clientGoneBeforeItsAnswerLeavesTheServerServing)
{
    SimServer server({});
    QString error;
    ASSERT_TRUE(server.startTcp(0, &error)) << error.toStdString();
    // The first request spends both faults: 100 ms late, then a pause inside the answer, so the
    // client has gone while the server is still writing.
    server.setFaults(faults({"late:100#1", "gap:50#1"}));
    {
        SimLine gone;
        ASSERT_TRUE(gone.open(server.endpoint()));
        gone.write(kReadConfig);
    }
    // 300 ms outlasts both delays, so the server has tried to write to the closed connection
    // before the next client opens.
    std::this_thread::sleep_for(milliseconds(300));
    SimLine next;
    ASSERT_TRUE(next.open(server.endpoint()));
    EXPECT_EQ(next.transact(kReadConfig, 9), kReadConfigAnswer);
}

// A serial device path (here the slave of a fresh pty): data bytes FF survive the break marking.
TEST(SimServerDevice, answersOnADevicePathWithFFBytesInTheData)
{
    int master = -1, slave = -1;
    char name[256] = {};
    // The slave fd is closed at once, so the server opens the device by name alone. The master
    // stays as the test's end of the line.
    ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
    ::close(slave);
    SimServer server({});
    QString error;
    ASSERT_TRUE(server.startDevice(QString::fromLocal8Bit(name), &error)) << error.toStdString();
    EXPECT_EQ(server.endpoint(), QString::fromLocal8Bit(name));
    // No termios on the master here: on a pty it would change the server's (slave) settings.

    const QByteArray write = hex("F710C0010002" "04" "FFFF00FF");
    ASSERT_EQ(::write(master, write.constData(), size_t(write.size())), write.size());
    QByteArray answer;
    // Polls up to 100 × 20 ms = 2 s until all 8 answer bytes are in, since reads may deliver them
    // in pieces.
    for (int i = 0; i < 100 && answer.size() < 8; ++i) {
        pollfd p{master, POLLIN, 0};
        if (::poll(&p, 1, 20) > 0) {
            char buf[64];
            const ssize_t n = ::read(master, buf, sizeof buf);
            if (n > 0)
                answer.append(buf, int(n));
        }
    }
    // The answer repeats the first six request bytes with a fresh CRC.
    EXPECT_EQ(answer, hex("F710C0010002"));
    // The data bytes FFFF and 00FF land whole in the two registers.
    EXPECT_EQ(server.module().reg(0xC001), 0xFFFF);
    EXPECT_EQ(server.module().reg(0xC002), 0x00FF);
    server.stop();
    ::close(master);
}
