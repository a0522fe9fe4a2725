// Configuration transfer over a real pseudo-terminal against the simulated module, through the
// exchange thread and through wgconf-cli.
#include "CliRunner.h"

#include "config/ConfigText.h"
#include "exchange/TReadThread.h"
#include "service/Log.h"
#include "sim/Module.h"
#include "sim/SimServer.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <map>

namespace {

// Reads a template from templates/ into a register image; a parse failure is only a non-fatal
// expectation, so the test goes on with whatever image came back.
TDataw loadTemplate(const QString &name)
{
    TDataw image;
    const ConfigReadResult r = ReadConfigFile(QStringLiteral(WG_SOURCE_DIR "/templates/") + name, image);
    EXPECT_TRUE(r.ok) << r.error.toStdString();
    return image;
}

// Flattens an image into address-to-value pairs, with block Start + k for the k-th value. A block
// at 0xC001 with two values gives 0xC001 and 0xC002. If blocks overlap, the later block's value
// wins.
std::map<unsigned, std::uint16_t> registers(const TDataw &image)
{
    std::map<unsigned, std::uint16_t> m;
    for (const TDatawRec &b : image)
        for (std::size_t k = 0; k < b.Values.size(); ++k)
            m[unsigned(b.Start + k)] = b.Values[k];
    return m;
}

// Register counts of the 0x10 or 0x03 configuration requests (start >= 0xC000) seen by the module.
std::vector<int> chunkCounts(const QList<QByteArray> &frames, quint8 fn)
{
    std::vector<int> out;
    for (const QByteArray &f : frames) {
        // Request layout: byte 1 is the function code, byte 2 the high byte of the start address
        // (>= 0xC0 means start >= 0xC000), bytes 4-5 the register count. Eight bytes are the
        // shortest request that holds a count and a CRC.
        if (f.size() < 8 || quint8(f[1]) != fn || quint8(f[2]) < 0xC0)
            continue;
        // Big-endian count: bytes 00 7B give 123.
        out.push_back((quint8(f[4]) << 8) | quint8(f[5]));
    }
    return out;
}

class ConfigOverLine : public ::testing::Test {
protected:
    // File logging is turned off and screen lines are gathered through a direct connection, so
    // they are appended on whatever thread logs them; that is why logMutex guards the list. The
    // simulated WG-43 at address 1 then gets its own pseudo-terminal.
    void SetUp() override
    {
        LogHub::setFileEnabled(false);
        LogHub::setDetailed(false);
        QObject::connect(&LogHub::instance(), &LogHub::screenLine, &receiver,
                         [this](const QString &l) {
                             QMutexLocker lock(&logMutex);
                             // section(' ', 1) keeps everything after the first space-separated
                             // field, so tests compare only the message text.
                             log << l.section(' ', 1);
                         },
                         Qt::DirectConnection);
        wgsim::SimOptions o;
        o.moduleType = ModuleType::WG43;
        o.address = 1;
        sim = std::make_unique<wgsim::SimServer>(o);
        QString error;
        ASSERT_TRUE(sim->startPty(&error)) << error.toStdString();
        props.ComPort = sim->endpoint();
        props.RTU = 1;
        props.Timeouts.ReadTotalTimeoutConstant = 1000; // room for a loaded CI machine; only the silent chunk waits it out
    }
    void TearDown() override
    {
        // The exchange thread is destroyed before the simulator stops, so the thread is gone
        // before its line goes away.
        thread.reset();
        sim->stop();
    }
    // Tests that use the exchange thread call this first: it passes the attempt counts from props,
    // waits for one full pass and requires the module to be online.
    void startThread()
    {
        thread = std::make_unique<TReadThread>();
        thread->setAttemptCounts(props.TryCntRead, props.TryCntWrite);
        ASSERT_TRUE(thread->startAndWait(props));
        ASSERT_TRUE(thread->waitForPass(10000));
        ASSERT_TRUE(thread->snapshot()->online);
    }
    // A 120 s cap leaves room for the large WG-43 configuration.
    RequestResult run(RequestId id) { return thread->wait(id, 120000); }
    // Counts exact matches of the whole message.
    int logged(const QString &text)
    {
        QMutexLocker lock(&logMutex);
        return int(log.count(text));
    }

    std::unique_ptr<wgsim::SimServer> sim;
    std::unique_ptr<TReadThread> thread;
    TPortProperties props;
    QObject receiver;
    QMutex logMutex;
    QStringList log;
};

// Every template value is replaced by a running seed (8, 15, 22, ...), so each register is
// distinct; then the two descriptor-count registers are set, which decide how much the read-back
// covers.
TEST_F(ConfigOverLine, Wg43TemplateWrittenAndReadBackWithTheModulesDescriptorCounts)
{
    startThread();
    TDataw image = loadTemplate("43.dcfg");
    std::uint16_t seed = 1;
    for (TDatawRec &b : image)
        for (std::uint16_t &v : b.Values)
            v = seed += 7;
    for (TDatawRec &b : image) {
        if (b.Start == 0xC100)
            b.Values[1] = 0x0203;   // 3 IO Scanner descriptors
        if (b.Start == 0xE800)
            b.Values[0] = 2;        // 2 IOSSD descriptors
    }
    // Drops the recorded requests so that only this write's frames are counted.
    sim->takeRequests();
    ASSERT_EQ(run(thread->SetWriteCfg(image)), RequestResult::Ok);
    EXPECT_EQ(logged("Запись конфигурации: OK"), 1);
    for (const auto &[reg, value] : registers(image))
        ASSERT_EQ(sim->module().reg(quint16(reg)), value) << std::hex << reg;
    // Every configuration write chunk carries at most 123 registers.
    for (int n : chunkCounts(sim->takeRequests(), 0x10))
        EXPECT_LE(n, 123);

    // The read-back is driven by a fresh template image, so the ranges come from the template
    // while the descriptor areas follow the counts the module reports.
    const RequestId readId = thread->SetReadCfg(loadTemplate("43.dcfg"));
    ASSERT_EQ(run(readId), RequestResult::Ok);
    const auto read = thread->outcome(readId).image;
    ASSERT_TRUE(read);
    const auto got = registers(*read);
    EXPECT_EQ(got.size(), 2u + 12 + 13 + 128 + 1024 + 256 + 3 * 32 + 3 * 16);
    // 0xC200 + 3 * 32 is the first register after three 32-register descriptors; it must be absent
    // from the read.
    EXPECT_EQ(got.count(0xC200 + 3 * 32), 0u);   // beyond the third descriptor: not read
    EXPECT_EQ(got.count(0xE800 + 3 * 16), 0u);
    const auto written = registers(image);
    // at() throws if the read holds a register that was never written, so the read cannot go
    // outside the written image.
    for (const auto &[reg, value] : got)
        ASSERT_EQ(value, written.at(reg)) << std::hex << reg;
    // Configuration reads use chunks of at most 96 registers.
    for (int n : chunkCounts(sim->takeRequests(), 0x03))
        EXPECT_LE(n, 96);
    EXPECT_EQ(logged("Количество дескрипторов IOScanner: 3"), 1);
    EXPECT_EQ(logged("Количество дескрипторов IOSSD: 2"), 1);
}

// A 300-register write whose first 0x10 request goes unanswered; the expected chunk list below
// shows how the retry splits it.
TEST_F(ConfigOverLine, SilenceDuringAChunkIsRetriedWithHalfAndAFailedReadIsNotTakenOver)
{
    startThread();
    TDatawRec block{0xD000, {}};
    for (int i = 0; i < 300; ++i)
        block.Values.push_back(std::uint16_t(0x4000 + i));
    bool ok = false;
    sim->setFaults({wgsim::parseFault(QStringLiteral("silence@0x10#1"), &ok)});
    ASSERT_TRUE(ok);
    sim->takeRequests();
    ASSERT_EQ(run(thread->SetWriteCfg({block})), RequestResult::Ok);
    // The silent 123-register chunk is retried with half of it, 123 / 2 = 61; then 123 more follow
    // and the rest, 300 - 61 - 123 = 116.
    EXPECT_EQ(chunkCounts(sim->takeRequests(), 0x10), (std::vector<int>{123, 61, 123, 116}));
    for (int i = 0; i < 300; ++i)
        ASSERT_EQ(sim->module().reg(quint16(0xD000 + i)), block.Values[std::size_t(i)]);
    // The unanswered chunk is counted as at least one error.
    EXPECT_GE(thread->snapshot()->errorCount, 1);

    // Every configuration read goes unanswered: the read fails and hands nothing over.
    sim->setFaults({wgsim::parseFault(QStringLiteral("silence@0x03"), &ok)});
    // A two-register read at 0xC001; the zero values only set the length of the range.
    const RequestId readId = thread->SetReadCfg({{0xC001, std::vector<std::uint16_t>(2)}});
    EXPECT_EQ(run(readId), RequestResult::Failed);
    // A failed read hands over no image at all, not a partial one.
    EXPECT_FALSE(thread->outcome(readId).image);
    // The log is filled from the exchange thread, so it is locked before filtering.
    QMutexLocker lock(&logMutex);
    // One error line for the failed read, however many attempts it made.
    EXPECT_EQ(log.filter(QRegularExpression("^Ошибка при чтении конфигурации из контроллера ")).size(), 1);
}

// No exchange thread is started here, so the CLI processes have the pseudo-terminal to themselves.
TEST_F(ConfigOverLine, CliWriteThenVerifyListsTheRegistersThatDiffer)
{
    CliRunner cli;
    const QString file = QDir(cli.home()).filePath("plant.cfg");
    TDataw image = loadTemplate("43.dcfg");
    image[0].Values = {0x000A, 0x0064};
    ASSERT_TRUE(Write_DataW_To_File(file, image));
    // --timeout 1000 gives the same answer wait as props in SetUp.
    const QStringList link = {"-p", sim->endpoint(), "-a", "1", "--timeout", "1000"};

    CliRun r = cli.run(link + QStringList{"write-config", file});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    r = cli.run(link + QStringList{"verify-config", file});
    EXPECT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();

    // The registers are changed directly in the simulated module; verify-config prints each
    // difference as file value -> module value.
    sim->module().setReg(0xC041, 0x0065);
    sim->module().setReg(0xD010, 0x0001);
    r = cli.run(link + QStringList{"verify-config", file});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.out.contains("C041: 0064 -> 0065")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("D010: 0000 -> 0001")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("2 registers differ")) << r.out.toStdString();

    // A file claiming IO Scanner descriptors the module does not report is a difference, though
    // the module's empty area is not read.
    TDataw claims = image;
    // Only the block starting at 0xC100 is touched: its second value, register 0xC101.
    for (TDatawRec &b : claims)
        if (b.Start == 0xC100)
            b.Values[1] = 0x0305;
    const QString claimsFile = QDir(cli.home()).filePath("claims.cfg");
    ASSERT_TRUE(Write_DataW_To_File(claimsFile, claims));
    r = cli.run(link + QStringList{"verify-config", claimsFile});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.out.contains(QStringLiteral("C101: 0305 -> (нет дескрипторов в контроллере)"))) << r.out.toStdString();

    // read-config with the file's ranges gives back what the module holds.
    const QString out = QDir(cli.home()).filePath("back.cfg");
    // --ranges limits read-config to the ranges found in the given file.
    r = cli.run(link + QStringList{"read-config", "-o", out, "--ranges", file});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    TDataw back;
    ASSERT_TRUE(ReadConfigFile(out, back).ok);
    EXPECT_EQ(registers(back).at(0xC041), 0x0065);
    EXPECT_EQ(registers(back).at(0xC001), 0x000A);

    QFile bad(QDir(cli.home()).filePath("bad.cfg"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("C001: 0001\r\nC0\r\n");
    bad.close();
    r = cli.run(link + QStringList{"write-config", bad.fileName()});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.err.contains("bad.cfg:2: Длина строки меньше допустимой: C0")) << r.err.toStdString();
}

} // namespace
