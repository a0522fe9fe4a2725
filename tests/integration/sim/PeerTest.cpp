/*
 * Exercises the WG-43 simulator from outside its own code in two ways. MbpollFixture drives an
 * in-process SimServer on a pseudo-terminal with the external mbpoll master, then parses mbpoll's
 * printed register values back into a map so they can be compared with the module's registers.
 * WgsimProcess starts the wgsim executable as a child process and reads the endpoint it prints as
 * its first stdout line. SimLine then sends raw CRC-framed requests to that endpoint and compares
 * the answers byte for byte. Bad command lines are checked through exit code 2 and the output
 * streams.
 */
#include "SimLine.h"
#include "service/Cp1251.h"
#include "sim/Module.h"
#include "sim/SimServer.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <gtest/gtest.h>

#include <csignal>

namespace {

// Decodes the hex text and appends the frame CRC. Requests and expected answers are both built
// this way, so comparisons cover the whole frame including its CRC.
QByteArray hex(const char *text) { return wgsim::withCrc(QByteArray::fromHex(text)); }

// Another Modbus master (mbpoll, on libmodbus) against an in-process WG-43.
struct MbpollFixture : ::testing::Test {
    QString mbpoll;
    wgsim::SimServer server{wgsim::SimOptions{}};
    void SetUp() override
    {
        // Without mbpoll the whole fixture is skipped rather than failed, and the pseudo-terminal
        // is never opened.
        mbpoll = QStandardPaths::findExecutable(QStringLiteral("mbpoll"));
        if (mbpoll.isEmpty())
            GTEST_SKIP() << "mbpoll is not installed (apt-get install mbpoll): no foreign master to test against";
        QString error;
        ASSERT_TRUE(server.startPty(&error)) << error.toStdString();
    }
    // Runs mbpoll once on the simulator's line (0-based references); values to write follow the device.
    QString run(QStringList args, const QStringList &writeValues = {})
    {
        // Fixed options go first, then the caller's options, then the simulator's endpoint, then
        // any values to write. The `-0` option makes references zero-based, so the map keys
        // returned by values() match register numbers such as 0xC001 directly.
        args = QStringList{QStringLiteral("-m"), QStringLiteral("rtu"), QStringLiteral("-a"), QStringLiteral("247"),
                           QStringLiteral("-b"), QStringLiteral("115200"), QStringLiteral("-P"), QStringLiteral("none"),
                           QStringLiteral("-t"), QStringLiteral("4:hex"), QStringLiteral("-0"), QStringLiteral("-1")}
               + args + QStringList{server.endpoint()} + writeValues;
        QProcess p;
        p.start(mbpoll, args);
        // A run that fails or times out is reported, but its output is still returned, so the
        // caller's own checks can show what arrived.
        EXPECT_TRUE(p.waitForFinished(15000));
        const QString out = QString::fromLocal8Bit(p.readAllStandardOutput());
        EXPECT_EQ(p.exitCode(), 0) << out.toStdString() << p.readAllStandardError().toStdString();
        return out;
    }
    static QMap<int, quint16> values(const QString &out)
    {
        QMap<int, quint16> v;
        // Matches lines of the form "[index]: 0xHHHH". For example, "[3]:  0x0002" stores v[3] =
        // 2. A repeated index keeps the last value seen.
        static const QRegularExpression re(QStringLiteral("\\[(\\d+)\\]:\\s+0x([0-9A-Fa-f]{4})"));
        for (auto it = re.globalMatch(out); it.hasNext();) {
            const auto m = it.next();
            v[m.captured(1).toInt()] = quint16(m.captured(2).toUInt(nullptr, 16));
        }
        return v;
    }
};

} // namespace

TEST_F(MbpollFixture, readsTheWholeStatusBlockWithFunction03)
{
    server.module().setReg(3, 0x0002);
    // Reads 24 registers starting at 0. Getting exactly 24 keys starting at key 0 shows that the
    // zero-based numbering lines up.
    const QMap<int, quint16> v = values(run({QStringLiteral("-r"), QStringLiteral("0"), QStringLiteral("-c"), QStringLiteral("24")}));
    ASSERT_EQ(v.size(), 24);
    EXPECT_EQ(v.firstKey(), 0);
    EXPECT_EQ(v.value(0), 0x0011);
    EXPECT_EQ(v.value(3), 0x0002);
}

TEST_F(MbpollFixture, writesConfigurationWithFunction10AndReadsItBack)
{
    // The three values land in consecutive registers starting at 0xC001. "7" is given in decimal.
    run({QStringLiteral("-r"), QStringLiteral("0xC001")}, {QStringLiteral("0x1234"), QStringLiteral("0xBEEF"), QStringLiteral("7")});
    EXPECT_EQ(server.module().reg(0xC001), 0x1234);
    EXPECT_EQ(server.module().reg(0xC002), 0xBEEF);
    EXPECT_EQ(server.module().reg(0xC003), 7);
    // Reads back 125 registers starting at 0xC000. The written registers appear under their
    // absolute numbers.
    const QMap<int, quint16> v = values(run({QStringLiteral("-r"), QStringLiteral("0xC000"), QStringLiteral("-c"), QStringLiteral("125")}));
    ASSERT_EQ(v.size(), 125);
    EXPECT_EQ(v.value(0xC001), 0x1234);
    EXPECT_EQ(v.value(0xC002), 0xBEEF);
}

namespace {

// The location is fixed at build time through WG_BIN_DIR.
QString wgsimPath() { return QStringLiteral(WG_BIN_DIR "/wgsim"); }

// The executable as a separate process; its first stdout line names the line it answers on.
struct WgsimProcess {
    QProcess p;
    QString endpoint;
    bool start(const QStringList &args)
    {
        p.start(wgsimPath(), args);
        if (!p.waitForStarted(5000))
            return false;
        // Keeps waiting until a whole line is buffered. The loop stops if 5 s pass with no new
        // data; in that case the endpoint is empty and start() fails.
        while (!p.canReadLine() && p.waitForReadyRead(5000)) {
        }
        endpoint = QString::fromLocal8Bit(p.readLine()).trimmed();
        return !endpoint.isEmpty();
    }
    // SIGTERM lets wgsim shut down by itself, so its exit code can be checked. A crash or death by
    // signal gives -1.
    int terminate()
    {
        ::kill(pid_t(p.processId()), SIGTERM);
        p.waitForFinished(5000);
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }
    ~WgsimProcess()
    {
        if (p.state() != QProcess::NotRunning) {
            p.kill();
            p.waitForFinished(2000);
        }
    }
};

} // namespace

TEST(WgsimExecutable, printsItsLineAndAnswersAsTheRequestedType)
{
    ASSERT_TRUE(QFileInfo::exists(wgsimPath())) << wgsimPath().toStdString();
    WgsimProcess sim;
    ASSERT_TRUE(sim.start({QStringLiteral("--type"), QStringLiteral("WG-X.U"), QStringLiteral("--address"),
                           QStringLiteral("5"), QStringLiteral("--app-name"), QStringLiteral("Pump2")}));
    EXPECT_TRUE(sim.endpoint.startsWith(QLatin1String("/dev/"))) << sim.endpoint.toStdString();
    SimLine line;
    ASSERT_TRUE(line.open(sim.endpoint));
    // 255 is only an upper bound. With a 300 ms deadline, read() returns whatever arrived by then.
    const QByteArray a = line.transact(hex("052B0E0203"), 255, 300);
    ASSERT_TRUE(wgsim::crcOk(a)) << a.toHex().constData();
    EXPECT_TRUE(a.contains(QByteArray::fromHex("0506") + QByteArray::fromHex("57472DD52E55"))) << "Model Name WG-Х.U";
    EXPECT_TRUE(a.contains("Pump2"));
    // 117 bytes are expected: address, function and byte count (3), then 56 registers × 2 bytes
    // (112), then the CRC (2).
    EXPECT_EQ(line.transact(hex("050300000038"), 117, 2000).size(), 117) << "56 status registers";
    EXPECT_EQ(sim.terminate(), 0);
}

TEST(WgsimExecutable, tcpEndpointFaultsAndSeedConfigurationFromTheCommandLine)
{
    QTemporaryFile cfg;
    ASSERT_TRUE(cfg.open());
    cfg.write("C000: 0000\r\nC101: 0003\r\n");
    cfg.close();
    WgsimProcess sim;
    ASSERT_TRUE(sim.start({QStringLiteral("--tcp"), QStringLiteral("0"), QStringLiteral("--fault"), QStringLiteral("exception:2@0x03#1"),
                           QStringLiteral("--config"), cfg.fileName()}));
    // With port 0 the system picks a free port, and wgsim reports the actual one on 127.0.0.1.
    ASSERT_TRUE(sim.endpoint.startsWith(QLatin1String("tcp://127.0.0.1:"))) << sim.endpoint.toStdString();
    SimLine line;
    ASSERT_TRUE(line.open(sim.endpoint));
    // The same request is sent twice and expected to get different answers. The fault given on the
    // command line shapes only the first answer.
    EXPECT_EQ(line.transact(hex("F703C0000001"), 5, 2000), hex("F78302"));
    EXPECT_EQ(line.transact(hex("F703C0000001"), 7, 2000), hex("F703020000"));
    EXPECT_EQ(line.transact(hex("F703C1010001"), 7, 2000), hex("F703020003"));
    EXPECT_EQ(sim.terminate(), 0);
}

TEST(WgsimExecutable, badUsageExitsWith2AndSaysWhy)
{
    // Each bad command line must end with exit code 2 and a reason on stderr, and must print
    // nothing on stdout, not even an endpoint.
    for (const QStringList &args : {QStringList{QStringLiteral("--type"), QStringLiteral("WG-99")},
                                    QStringList{QStringLiteral("--fault"), QStringLiteral("loud")},
                                    QStringList{QStringLiteral("--address"), QStringLiteral("248")},
                                    QStringList{QStringLiteral("--config"), QStringLiteral("/nonexistent.cfg")},
                                    QStringList{QStringLiteral("--pty"), QStringLiteral("--tcp"), QStringLiteral("0")}}) {
        QProcess p;
        p.start(wgsimPath(), args);
        ASSERT_TRUE(p.waitForFinished(5000));
        EXPECT_EQ(p.exitCode(), 2) << args.join(QLatin1Char(' ')).toStdString();
        EXPECT_FALSE(p.readAllStandardError().isEmpty());
        EXPECT_TRUE(p.readAllStandardOutput().isEmpty());
    }
}
