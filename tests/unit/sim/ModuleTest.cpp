/*
 * Tests the wgsim::Module simulator, which answers Modbus RTU frames as a module of a chosen type
 * and address. It covers register reads and writes in a status block and a configuration area,
 * exception answers, device identification, the clock function 0x66, and service function 0x6C
 * with its programming session. Loading of configuration text is tested too. The fixture owns the
 * module and a millisecond clock that moves only when now changes, so inputs, counters and the
 * clock are predictable. requestLength and BreakDecoder are tested on their own as framing pieces.
 */
#include "service/Cp1251.h"
#include "service/Crc.h"
#include "service/ModuleTypes.h"
#include "sim/BreakDecoder.h"
#include "sim/Module.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>

using wgsim::Module;

namespace {

// Each int is cut to one byte, and withCrc appends the CRC.
QByteArray frame(std::initializer_list<int> bytes)
{
    QByteArray f;
    for (int b : bytes)
        f.append(char(b));
    return wgsim::withCrc(f);
}

QByteArray hex(const char *text) { return wgsim::withCrc(QByteArray::fromHex(text)); }

// Big-endian register value starting at byte i.
quint16 be16(const QByteArray &b, int i) { return quint16(quint8(b[i]) << 8 | quint8(b[i + 1])); }

// A module whose time only moves when the test says so.
struct ModuleFixture : ::testing::Test {
    qint64 now = 0;
    std::unique_ptr<Module> m;
    void make(ModuleType type, const QString &app = {})
    {
        // The address is always 247. The time source reads now at each call, so tests advance time
        // by assigning it.
        m = std::make_unique<Module>(type, 247, app);
        m->setTimeSource([this] { return now; });
    }
    void SetUp() override { make(ModuleType::WG43); }
    // Function 0x03 answers with address, function, byte count, two bytes per register and two CRC
    // bytes, hence 5 + 2 * count (13 for four registers). The loop bound also stops at a short
    // answer.
    QVector<quint16> readRegs(int start, int count)
    {
        const QByteArray a = m->answer(frame({247, 0x03, start >> 8, start & 0xFF, count >> 8, count & 0xFF}));
        EXPECT_EQ(a.size(), 5 + 2 * count) << a.toHex().constData();
        QVector<quint16> v;
        for (int i = 0; i < count && 3 + 2 * i + 1 < a.size(); ++i)
            v.append(be16(a, 3 + 2 * i));
        return v;
    }
    // Function 0x10 carries start, register count (high byte always 0 here), byte count 2 * n and
    // big-endian values.
    QByteArray write(int start, std::initializer_list<int> values)
    {
        QByteArray f;
        f.append(char(247)).append(char(0x10)).append(char(start >> 8)).append(char(start & 0xFF));
        f.append(char(0)).append(char(values.size())).append(char(2 * values.size()));
        for (int v : values)
            f.append(char(v >> 8)).append(char(v & 0xFF));
        return m->answer(wgsim::withCrc(f));
    }
    // Byte 3 of a 0x6C answer is the status, after address, function and echoed sub-code.
    quint8 service(int sub) { return quint8(m->answer(frame({247, 0x6C, sub}))[3]); }
};

} // namespace

// Requests and the exact answers a WG-43 at address 247 gives.
TEST_F(ModuleFixture, answersRequestsWithTheExpectedFrames)
{
    m->setReg(0xC001, 0x1234);
    // Exception answers set the high bit of the function and carry one code: 01 for an unknown
    // function or sub-code, 02 for addresses outside the status block or configuration area, 03
    // for bad counts or lengths. Reads accept 1..125 registers, as counts 0 and 126 show. Another
    // address or a bad CRC gets no answer at all. A broadcast to address 0 still writes, as the
    // checks after the loop confirm.
    struct Case {
        const char *what;
        QByteArray request;
        QByteArray answer;
    } cases[] = {
        {"config read", hex("F703C0010002"), hex("F703041234" "0000")},
        {"config write echoes 6 bytes", hex("F710D000000204ABCD0001"), hex("F710D0000002")},
        {"read count 0", hex("F703C0000000"), hex("F78303")},
        {"read count 126", hex("F703C000007E"), hex("F78303")},
        {"read between status and config", hex("F70300180001"), hex("F78302")},
        {"read across the status end", hex("F70300100010"), hex("F78302")},
        {"read across the config end", hex("F703EBFF0002"), hex("F78302")},
        {"write count 124", wgsim::withCrc(QByteArray::fromHex("F710C000007CF8") + QByteArray(248, '\0')), hex("F79003")},
        {"write byte count wrong", hex("F710C000000103ABCD00"), hex("F79003")},
        {"write into read-only status", hex("F7100000000102FFFF"), hex("F79002")},
        {"unknown function", hex("F70400000001"), hex("F78401")},
        {"unknown service sub-code", hex("F76C0A"), hex("F7EC01")},
        {"identification read code 3", hex("F72B0E0300"), hex("F7AB03")},
        {"MEI type other than 0x0E", hex("F72B0D0100"), hex("F7AB01")},
        {"another address", hex("0103C0000001"), QByteArray()},
        {"bad CRC", QByteArray::fromHex("F703C00000010000"), QByteArray()},
        {"broadcast write acts silently", hex("0010C0050001020042"), QByteArray()},
    };
    // Compared as spaced hex so that a failure prints readable bytes.
    for (const Case &c : cases)
        EXPECT_EQ(m->answer(c.request).toHex(' '), c.answer.toHex(' ')) << c.what;
    EXPECT_EQ(m->reg(0xD001), 0x0001);
    EXPECT_EQ(m->reg(0xC005), 0x0042);
}

TEST(ModuleFraming, requestLengthComesFromTheFunctionCode)
{
    // requestLength returns 0 while too few bytes are present to know the length, and -1 for an
    // unknown function or sub-code. A 0x10 request needs its byte count: with 4 it is 7 + 4 + 2 =
    // 13. A 0x6C/06 write needs its length byte: F5 (245) gives 8 header bytes + 245 + 2 CRC =
    // 255.
    struct Case {
        const char *head;
        int length;
    } cases[] = {
        {"F7", 0},           {"F703", 8},          {"F710C00000", 0},      {"F710C000000204", 13},
        {"F72B", 7},         {"F766", 12},         {"F76C", 0},            {"F76C00", 5},
        {"F76C09", 5},       {"F76C0600000000", 0}, {"F76C0600000000F5", 255}, {"F76C07", 10},
        {"F76C0A", -1},      {"F704", -1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Module::requestLength(QByteArray::fromHex(c.head)), c.length) << c.head;
}

namespace {
// Objects of one identification answer, by id.
QMap<int, QByteArray> objects(const QByteArray &a, int readCode)
{
    // The answer must carry a valid CRC, echo MEI type 0x0E with the read code, and fit in 253
    // bytes before the CRC.
    QMap<int, QByteArray> out;
    EXPECT_TRUE(wgsim::crcOk(a));
    EXPECT_EQ(a.left(4), QByteArray::fromHex("F72B0E") + char(readCode));
    EXPECT_LE(a.size() - 2, 253);
    // The object count is at byte 7, and each object from byte 8 on is id, length, data.
    int at = 8;
    for (int i = 0; i < quint8(a[7]) && at + 2 <= a.size() - 2; ++i) {
        const int id = quint8(a[at]), len = quint8(a[at + 1]);
        out[id] = a.mid(at + 2, len);
        at += 2 + len;
    }
    // Landing exactly on the CRC proves that the object lengths account for every byte.
    EXPECT_EQ(at, a.size() - 2);
    return out;
}
} // namespace

// Every type identifies as itself in two answers; PV-X names carry the Cyrillic letter as cp1251.
TEST(ModuleIdentification, everyTypeAnswersTwoStreamsAndMatchesItsOwnType)
{
    // Read code 1 returns the basic objects 0..2 and code 2 the regular objects 3..6. Object 5,
    // decoded from cp1251, must match back to the module's own type, and object 6 is the
    // application name.
    for (int type = 0; type < index(ModuleType::Undefined); ++type) {
        Module m(moduleType(type), 247, QStringLiteral("Pump2"));
        const auto basic = objects(m.answer(frame({247, 0x2B, 0x0E, 1, 0})), 1);
        const auto regular = objects(m.answer(frame({247, 0x2B, 0x0E, 2, 3})), 2);
        EXPECT_EQ(basic.keys(), (QList<int>{0, 1, 2})) << type;
        EXPECT_EQ(regular.keys(), (QList<int>{3, 4, 5, 6})) << type;
        EXPECT_EQ(MatchModuleType(cp1251::decode(regular.value(5))), moduleType(type));
        EXPECT_EQ(regular.value(6), "Pump2");
    }
    Module pvx(ModuleType::WGXU);
    const auto regular = objects(pvx.answer(frame({247, 0x2B, 0x0E, 2, 3})), 2);
    EXPECT_EQ(regular.value(5), QByteArray::fromHex("57472DD52E55")); // "WG-Х.U"
    // Built without an application name, the module answers "none".
    EXPECT_EQ(regular.value(6), "none");
}

TEST(ModuleIdentification, overriddenModelNameIsAnsweredAndRestorable)
{
    Module m(ModuleType::WG43);
    m.setDeviceId(5, QStringLiteral("XYZ"));
    EXPECT_EQ(objects(m.answer(frame({247, 0x2B, 0x0E, 2, 3})), 2).value(5), "XYZ");
    // An empty override brings back the type's own model name.
    m.setDeviceId(5, QString());
    EXPECT_EQ(objects(m.answer(frame({247, 0x2B, 0x0E, 2, 3})), 2).value(5), "WG-43");
}

TEST(ModuleIdentification, streamRestartsOutsideItsRangeAndLongNamesStayWithinTheFrame)
{
    Module m(ModuleType::WG43, 247, QString(300, QChar(u'A')));
    // A start id inside the stream is honoured. A start outside it (0 for regular, 9 for basic)
    // restarts at the stream's first id.
    EXPECT_EQ(objects(m.answer(frame({247, 0x2B, 0x0E, 1, 2})), 1).keys(), (QList<int>{2}));
    EXPECT_EQ(objects(m.answer(frame({247, 0x2B, 0x0E, 2, 0})), 2).keys(), (QList<int>{3, 4, 5, 6}));
    EXPECT_EQ(objects(m.answer(frame({247, 0x2B, 0x0E, 1, 9})), 1).keys(), (QList<int>{0, 1, 2}));
    const auto regular = objects(m.answer(frame({247, 0x2B, 0x0E, 2, 3})), 2);
    // The 300-character name is cut to fit the frame, but more than 100 bytes of it survive.
    EXPECT_GT(regular.value(6).size(), 100);
}

// The status block has the type's length: the last register reads, one more is refused.
TEST_F(ModuleFixture, statusBlockHasTheLengthOfTheType)
{
    for (int type = 0; type < index(ModuleType::Undefined); ++type) {
        // Registers 0..n-1 read, while n + 1 registers from 0 are refused with code 02.
        make(moduleType(type));
        const int n = ModuleInfo(moduleType(type)).statusRegisters;
        EXPECT_EQ(m->statusBlock().size(), n);
        EXPECT_EQ(readRegs(0, n).size(), n);
        EXPECT_EQ(m->answer(frame({247, 0x03, 0, 0, 0, n + 1})), hex("F78302")) << type;
        EXPECT_EQ(m->statusBlock()[0], 0x0011) << "running with an application";
        EXPECT_EQ(m->statusBlock()[1], 0x0001) << "power-on reset";
    }
}

// WG-01: inputs toggle at (k+1) Hz, counters count rising edges, frequencies follow, zeroing restarts.
TEST_F(ModuleFixture, wg01InputsCountersAndFrequenciesAreConsistent)
{
    make(ModuleType::WG01);
    now = 2500; // DI1 1 Hz: edges at 500, 1500, 2500 ms; DI2 2 Hz: 5 edges
    QVector<quint16> r = readRegs(0, 30);
    // Counters are 32-bit with the low word in the lower register.
    EXPECT_EQ(r[6] | r[7] << 16, 3u);
    EXPECT_EQ(r[8] | r[9] << 16, 5u);
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(r[22 + k], k + 1);
    const quint16 inputsBefore = r[2];
    now = 2750;
    EXPECT_NE(readRegs(2, 1)[0], inputsBefore) << "inputs change";

    // Zeroing registers 6..21 clears the counters and frequencies, and the answer echoes start 6
    // and count 16.
    QByteArray zero = write(6, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(zero, hex("F71000060010"));
    r = readRegs(6, 16);
    for (quint16 v : r)
        EXPECT_EQ(v, 0);
    now = 3750; // one more DI1 edge at 3500
    EXPECT_EQ(readRegs(6, 1)[0], 1);
}

TEST_F(ModuleFixture, outputsFollowWritesOfTheOutputRegister)
{
    make(ModuleType::WG03); // WG-03: eight outputs in R2
    EXPECT_EQ(write(2, {0x01A5}), hex("F71000020001"));
    // Only the low eight bits are kept, so 0x01A5 reads back as 0x00A5.
    EXPECT_EQ(readRegs(2, 1)[0], 0x00A5);
    make(ModuleType::WGXU); // PV-X: four outputs in R4
    EXPECT_EQ(write(4, {0x0005}), hex("F71000040001"));
    EXPECT_EQ(readRegs(4, 1)[0], 0x0005);
    EXPECT_EQ(write(3, {1}), hex("F79002")) << "input register is read-only";
}

TEST_F(ModuleFixture, analogueValuesStayWithin4To20mAAndTheLastChannelIsOpen)
{
    make(ModuleType::WG05);
    // Samples every 3333 ms over a minute. 6400..32000 is 1600 counts per mA over 4..20 mA, and
    // channel 8 reads 0.
    for (now = 0; now < 60000; now += 3333) {
        const QVector<quint16> r = readRegs(2, 8);
        for (int k = 0; k < 7; ++k) {
            EXPECT_GE(r[k], 6400);
            EXPECT_LE(r[k], 32000);
        }
        EXPECT_EQ(r[7], 0);
    }
}

// The clock is set by 0x66 and ticks in R8-R11, low byte first in each register.
TEST_F(ModuleFixture, clockIsSetByFunction66AndTicks)
{
    // The request carries one byte per field, from hundredths up to year. R8 holds hundredths low
    // and seconds high, R9 minutes and hours, R10 the day in its high byte, and R11 month and
    // year.
    EXPECT_EQ(m->answer(hex("F766250528160B0B0C1A")), hex("F76600")); // 2026-12-11 22:40:05.37
    QVector<quint16> r = readRegs(8, 4);
    EXPECT_EQ(r[0], 0x0525);
    EXPECT_EQ(r[1], 0x1628);
    EXPECT_EQ(r[2] >> 8, 0x0B);
    EXPECT_EQ(r[3], 0x1A0C);
    now += 1630; // 05.37 + 1.63 = 07.00
    r = readRegs(8, 1);
    EXPECT_EQ(r[0], 0x0700);

    // An impossible month or day is refused with 03 and leaves the clock unchanged.
    EXPECT_EQ(m->answer(hex("F766000000000001" "0D1A")), hex("F7E603")) << "month 13";
    EXPECT_EQ(m->answer(hex("F7660000000000" "1E021A")), hex("F7E603")) << "30 February";
    make(ModuleType::WG01);
    // Types without a clock answer 0x66 with code 01.
    EXPECT_EQ(m->answer(hex("F766250528160B0B0C1A")), hex("F7E601")) << "I/O modules have no clock";
}

// Programming: Begin erases the application, written program data brings one back at End.
TEST_F(ModuleFixture, programmingSessionWritesReadsAndRestoresTheApplication)
{
    // The 4-byte address is little-endian, so "00000800" is 0x00080000. Outside a session the
    // write is refused with code 04.
    const QByteArray write = hex("F76C06" "00000800" "04" "DEADBEEF");
    EXPECT_EQ(m->answer(write), hex("F7EC04")) << "refused outside programming mode";

    // Sub-code 4 begins a session: the application is erased, R0 reads 0, and run (3) is refused.
    EXPECT_EQ(service(4), wgsim::StatusOk);
    EXPECT_TRUE(m->programming());
    EXPECT_FALSE(m->hasUserApp());
    EXPECT_EQ(readRegs(0, 1)[0], 0x0000);
    EXPECT_EQ(service(0), wgsim::DeviceProgramming | wgsim::DeviceStopped);
    EXPECT_EQ(service(3), wgsim::StatusRefused) << "no run while programming";

    EXPECT_EQ(m->answer(write), hex("F76C06" "00000800" "04"));
    // Reading six bytes returns the four written plus FF for erased flash.
    EXPECT_EQ(m->answer(hex("F76C07" "00000800" "06")), hex("F76C07" "00000800" "06" "DEADBEEFFFFF"));
    // 0xFFFFFFFE + 4 passes 32 bits and is refused with 02.
    EXPECT_EQ(m->answer(hex("F76C06" "FEFFFFFF" "04" "01020304")), hex("F7EC02")) << "beyond 32 bits";
    EXPECT_EQ(m->answer(hex("F76C06" "00000008" "02" "1122")), hex("F76C06" "00000008" "02")) << "high flash address";
    // program() reads the simulated flash directly, bypassing frames.
    EXPECT_EQ(m->program(0x08000000, 3), QByteArray::fromHex("1122FF"));
    EXPECT_EQ(m->answer(hex("F76C07" "00000000" "00")), hex("F7EC03")) << "zero bytes";

    // Sub-code 5 ends the session. Program data brings the application back and restarts the
    // module, and R1 now shows 0x0002 instead of the power-on 0x0001.
    EXPECT_EQ(service(5), wgsim::StatusOk);
    EXPECT_FALSE(m->programming());
    EXPECT_TRUE(m->hasUserApp());
    EXPECT_TRUE(m->running());
    EXPECT_EQ(readRegs(0, 2), (QVector<quint16>{0x0011, 0x0002})) << "software restart";
    EXPECT_EQ(service(5), wgsim::StatusRefused) << "End without Begin";
}

TEST_F(ModuleFixture, emptyProgrammingSessionDeletesTheApplication)
{
    EXPECT_EQ(service(4), 0);
    EXPECT_EQ(service(5), 0);
    EXPECT_FALSE(m->hasUserApp());
    // Bit 0x0010 of R0 is clear without an application.
    EXPECT_EQ(readRegs(0, 1)[0] & 0x0010, 0);
    EXPECT_EQ(m->deviceId(6), "none");
    EXPECT_EQ(service(3), wgsim::StatusNoApplication);
}

TEST_F(ModuleFixture, serialNumberLivesAt0x00200000AndKeepsTheApplication)
{
    EXPECT_EQ(service(4), 0);
    // The eight bytes are the text "12345678", which serialNumber returns.
    EXPECT_EQ(m->answer(hex("F76C06" "00002000" "08" "3132333435363738")), hex("F76C06" "00002000" "08"));
    EXPECT_EQ(service(5), 0);
    EXPECT_EQ(m->serialNumber(), "12345678");
    EXPECT_FALSE(m->hasUserApp()) << "Begin Programming erased it; a serial number is not an application";
}

TEST_F(ModuleFixture, runStopResetAndServiceAnswers)
{
    // Sub-code 2 stops, 0 reports state, 3 runs, and 1 resets with reset cause 0x0002.
    EXPECT_EQ(service(2), 0);
    EXPECT_FALSE(m->running());
    EXPECT_EQ(service(0), wgsim::DeviceStopped);
    EXPECT_EQ(service(3), 0);
    EXPECT_TRUE(m->running());
    EXPECT_EQ(service(1), 0);
    EXPECT_EQ(m->resetCauses(), 0x0002);

    m->setMemoryTestMs(1234);
    m->setMemoryFaults(0x05);
    // process also returns a delay: the memory test answer carries fault mask 05 after
    // setMemoryTestMs milliseconds, and the same mask shows in R1 bits 8..12 as 0x0500.
    const Module::Reply test = m->process(frame({247, 0x6C, 8}));
    EXPECT_EQ(test.frame, hex("F76C0805"));
    EXPECT_EQ(test.delayMs, 1234);
    EXPECT_EQ(readRegs(1, 1)[0] & 0x1F00, 0x0500) << "faulty chips 1 and 3 in R1";

    const QByteArray stack = m->answer(frame({247, 0x6C, 9}));
    ASSERT_GE(stack.size(), 4);
    // Byte 3 is the data length n, and the frame is n plus address, function, sub-code, length and
    // two CRC bytes, hence n + 6.
    const int n = quint8(stack[3]);
    EXPECT_GE(n, 5);
    EXPECT_LE(n, 125);
    EXPECT_EQ(stack.size(), n + 6);
    EXPECT_TRUE(wgsim::crcOk(stack));
}

TEST_F(ModuleFixture, pinnedStatusOverridesTheLiveModelUntilUnpinned)
{
    // setReg pins a status value over the live model. After unpinning, R1 reads the live power-on
    // value again.
    m->setReg(1, 0x1100);
    EXPECT_EQ(readRegs(1, 1)[0], 0x1100);
    m->unpinStatus();
    EXPECT_EQ(readRegs(1, 1)[0], 0x0001);
}

TEST(BreakDecoder, undoesParityMarkingAcrossReads)
{
    // The cases follow termios PARMRK marking. FF FF is one data byte FF, FF 00 00 is a break and
    // is dropped, FF 00 x keeps only x, and FF followed by anything else passes through. A marker
    // split across feed calls is held until it completes.
    struct Case {
        QList<const char *> chunks;
        const char *data;
        int breaks;
    } cases[] = {
        {{"0103"}, "0103", 0},
        {{"01FFFF02"}, "01FF02", 0},
        {{"01FF0000", "02"}, "0102", 1},
        {{"01FF", "00", "0002"}, "0102", 1},
        {{"FF00", "41"}, "41", 0},
        {{"FF41"}, "FF41", 0},
        {{"FF0000FF0000"}, "", 2},
    };
    for (const Case &c : cases) {
        wgsim::BreakDecoder dec;
        QByteArray data;
        int total = 0;
        for (const char *chunk : c.chunks) {
            int breaks = 0;
            data += dec.feed(QByteArray::fromHex(chunk), &breaks);
            total += breaks;
        }
        EXPECT_EQ(data, QByteArray::fromHex(c.data)) << c.chunks.first();
        EXPECT_EQ(total, c.breaks) << c.chunks.first();
    }
}

TEST_F(ModuleFixture, loadsConfigurationTextAndRejectsBadLinesWhole)
{
    QString error;
    // CRLF lines and blank lines are accepted, and values after one address fill consecutive
    // registers (C001, then C002).
    ASSERT_TRUE(m->loadConfig(QStringLiteral("C001: 0000, 0064\r\n\r\nE800: 0003\r\n"), &error)) << error.toStdString();
    EXPECT_EQ(m->reg(0xC002), 0x0064);
    EXPECT_EQ(m->reg(0xE800), 0x0003);
    for (const char *bad : {"C001 0000", "0000: 0011", "EBFF: 0001, 0002", "C001: 12345", "C001: 00G0", "XYZW: 0000"}) {
        EXPECT_FALSE(m->loadConfig(QStringLiteral("C010: 1111\n") + QString::fromLatin1(bad), &error)) << bad;
        EXPECT_TRUE(error.startsWith(QLatin1String("line 2:"))) << error.toStdString();
    }
    EXPECT_EQ(m->reg(0xC010), 0) << "a bad file changes nothing";
}
