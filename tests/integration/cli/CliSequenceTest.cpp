// wgconf-cli against a wgsim process on one pseudo-terminal: commands in a row, a module that
// misses its first answer, identification that does not complete, configuration and firmware
// files that are refused before anything is sent.
#include "CliRunner.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// One wgsim process answering on a pseudo-terminal for the test's lifetime.
class Wgsim {
public:
    explicit Wgsim(const QStringList &args)
    {
        m_proc.start(CliRunner::binary(QStringLiteral("wgsim")), QStringList{"--pty"} + args);
        if (m_proc.waitForStarted() && m_proc.waitForReadyRead(10000))
            m_port = QString::fromUtf8(m_proc.readLine()).trimmed();
    }
    ~Wgsim()
    {
        m_proc.terminate();
        if (!m_proc.waitForFinished(5000))
            m_proc.kill();
    }
    const QString &port() const { return m_port; }

private:
    QProcess m_proc;
    QString m_port;
};

QString write(const QTemporaryDir &dir, const QString &name, const QByteArray &text)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(text);
    return path;
}

QStringList link(const Wgsim &sim) { return {"-p", sim.port(), "-a", "1", "--timeout", "300"}; }

} // namespace

// Each command must leave the line quiet: the next one must not read an answer meant for
// the previous one.
TEST(CliSequence, CommandsInARowOnOneLine)
{
    // Identification answers come late, so a command that ends while the loop already asks the
    // next question ends before that answer is on the line.
    Wgsim sim({"--type", "WG-43", "--address", "1", "--fault", "late:150@0x2B"});
    ASSERT_FALSE(sim.port().isEmpty());
    CliRunner cli;
    const QStringList commands[] = {{"zero-counters"}, {"identify"}, {"status"}, {"identify"}, {"stack"},
                                    {"identify"},      {"zero-counters"}, {"identify", "--json"}};
    for (int round = 0; round < 2; ++round) {
        for (const QStringList &c : commands) {
            SCOPED_TRACE((QString::number(round) + ": " + c.join(' ')).toStdString());
            const CliRun r = cli.run(link(sim) + c);
            EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
            if (c.first() == "identify") {
                EXPECT_TRUE(r.out.contains("WG-43")) << r.out.toStdString();
                EXPECT_FALSE(r.out.contains(QStringLiteral("Неопределен"))) << r.out.toStdString();
            }
        }
    }
}

TEST(CliSequence, FirstAnswerLostOrIdentificationIncomplete)
{
    QTemporaryDir dir;
    const QString cfg = write(dir, "c.cfg", "C001: 0001, 0002\r\n");
    CliRunner cli;
    struct Case {
        const char *fault;
        QStringList command;
        int exitCode;
        const char *err;
    };
    const Case cases[] = {
        // One bad answer at the start: the next pass finds the module.
        {"badcrc@0x2B#1", {"identify"}, 0, ""},
        {"badcrc@0x2B#1", {"write-config", cfg}, 0, ""},
        {"silence@0x2B#1", {"stack"}, 0, ""},
        // The regular stream refused every time: objects 3-6 never come, the type stays unknown.
        {"exception:2@0x2B.2", {"identify"}, 1, "идентификация не завершена"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((QString::fromLatin1(c.fault) + " " + c.command.join(' ')).toStdString());
        Wgsim sim({"--type", "WG-43", "--address", "1", "--fault", c.fault});
        ASSERT_FALSE(sim.port().isEmpty());
        const CliRun r = cli.run(link(sim) + c.command);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.err))) << r.err.toStdString();
    }
}

TEST(CliSequence, ConfigurationWriteIsCheckedFirstAndSaysWhatItWrote)
{
    QTemporaryDir dir;
    Wgsim sim({"--type", "WG-43", "--address", "1"});
    ASSERT_FALSE(sim.port().isEmpty());
    CliRunner cli;
    // 0x0100 is no configuration register: the module refuses it.
    const QString outside = write(dir, "outside.cfg", "C001: 0001, 0002\r\n0100: 0001\r\nC020: 0005\r\n");
    const CliRun refused = cli.run(link(sim) + QStringList{"write-config", outside});
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_TRUE(refused.err.contains("0100")) << refused.err.toStdString();
    EXPECT_FALSE(refused.err.contains(QStringLiteral("Ошибка при записи"))) << refused.err.toStdString();

    const CliRun forced = cli.run(link(sim) + QStringList{"--retries-write", "1", "write-config", outside, "--force"});
    EXPECT_EQ(forced.exitCode, 1);
    EXPECT_TRUE(forced.err.contains(QStringLiteral("записано до остановки: C001-C002"))) << forced.err.toStdString();

    // Nothing to write is a bad file, not an empty success.
    const CliRun empty = cli.run(link(sim) + QStringList{"write-config", write(dir, "empty.cfg", "")});
    EXPECT_EQ(empty.exitCode, 2) << empty.out.toStdString();
}

namespace {
QString hexRecord(int address, int type, const QByteArray &data)
{
    QByteArray raw;
    raw.append(char(data.size())).append(char(address >> 8)).append(char(address & 0xFF)).append(char(type)).append(data);
    unsigned sum = 0;
    for (char c : raw)
        sum += std::uint8_t(c);
    raw.append(char((0x100 - (sum & 0xFF)) & 0xFF));
    return QLatin1Char(':') + QString::fromLatin1(raw.toHex().toUpper());
}
} // namespace

TEST(CliSequence, FirmwareFilesRefusedBeforeAnythingIsSent)
{
    QTemporaryDir dir;
    Wgsim sim({"--type", "WG-43", "--address", "1"});
    ASSERT_FALSE(sim.port().isEmpty());
    CliRunner cli;
    const QString data = hexRecord(0x0100, 0, QByteArray(16, '\x11'));
    const QString eof = ":00000001FF";
    struct Case {
        const char *name;
        QStringList lines;
        QStringList extra;
        int exitCode;
        const char *err;   // expected in stderr
    };
    const Case cases[] = {
        {"cut", {data, data}, {}, 2, "cut.hex:2: "},
        {"unknown type", {data, hexRecord(0, 6, "ab"), eof}, {}, 2, "unknown type.hex:2: "},
        {"wrapping", {hexRecord(0, 4, "\xFF\xFF"), hexRecord(0xFFFC, 0, QByteArray(8, 'x')), eof}, {}, 2, "wrapping.hex:2: "},
        {"no markers", {data, eof}, {}, 2, "--force"},
        {"no markers forced", {data, eof}, {"--force"}, 0, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = write(dir, QString::fromLatin1(c.name) + ".hex", (c.lines.join("\r\n") + "\r\n").toLatin1());
        const CliRun r = cli.run(link(sim) + QStringList{"flash", path} + c.extra);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromLatin1(c.err))) << r.err.toStdString();
        if (c.exitCode == 2) {
            EXPECT_FALSE(r.out.contains(QStringLiteral("Запись ПО: OK")));
        }
    }
}

// Without line timing the simulator answers at once and whole: a flash of several blocks and a
// whole configuration read, write and check must still go through, run after run.
TEST(CliSequence, ManyBlocksWithoutLineTimingRunAfterRun)
{
    QTemporaryDir dir;
    Wgsim sim({"--type", "WG-43", "--address", "1"});
    ASSERT_FALSE(sim.port().isEmpty());
    CliRunner cli;
    // 1500 bytes: seven Write Program blocks of at most 245 bytes.
    QStringList lines{hexRecord(0, 4, QByteArray("\x00\x08", 2))};
    for (int a = 0; a < 1500; a += 16) {
        QByteArray data(qMin(16, 1500 - a), '\0');
        for (int i = 0; i < data.size(); ++i)
            data[i] = char(((a + i) * 31 + 7) & 0xFF);
        lines << hexRecord(a, 0, data);
    }
    lines << ":00000001FF";
    const QString hex = write(dir, "os.hex", (lines.join("\r\n") + "\r\n").toLatin1());
    const QString cfg = dir.filePath("module.cfg");
    for (int run = 0; run < 4; ++run) {
        SCOPED_TRACE(run);
        const CliRun flash = cli.run(link(sim) + QStringList{"flash", hex, "--force", "--no-backup"});
        EXPECT_EQ(flash.exitCode, 0) << flash.err.toStdString();
        EXPECT_TRUE(flash.out.contains(QStringLiteral("Запись ПО: OK"))) << flash.out.toStdString();

        const CliRun read = cli.run(link(sim) + QStringList{"read-config", "-o", cfg});
        EXPECT_EQ(read.exitCode, 0) << read.err.toStdString();
        const CliRun written = cli.run(link(sim) + QStringList{"write-config", cfg, "--no-backup"});
        EXPECT_EQ(written.exitCode, 0) << written.err.toStdString();
        const CliRun verified = cli.run(link(sim) + QStringList{"verify-config", cfg});
        EXPECT_EQ(verified.exitCode, 0) << verified.out.toStdString() << verified.err.toStdString();
    }
}
