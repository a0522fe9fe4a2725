// What wgconf-cli says when something is wrong: the system's reason, usage slips, outside
// text escaped, every failure in the day's log.
#include "CliRunner.h"
#include "service/Cp1251.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// Returns the path even when the file could not be opened.
QString write(const QTemporaryDir &dir, const QString &name, const QByteArray &text)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(text);
    return path;
}

// Joins every file under the runner's data/Log, each decoded from CP1251, so a check finds a line
// in whichever file the day's log is.
QString dayLog(const CliRunner &cli)
{
    QString all;
    for (const QFileInfo &fi : QDir(cli.home() + "/data/Log").entryInfoList(QDir::Files)) {
        QFile f(fi.filePath());
        if (f.open(QIODevice::ReadOnly))
            all += cp1251::decode(f.readAll());
    }
    return all;
}

// Binds an ephemeral localhost port, then closes it, so a connection to the returned port is
// expected to be refused.
quint16 closedLoopbackPort()
{
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    const quint16 port = s.serverPort();
    s.close();
    return port;
}
} // namespace

TEST(CliMessages, PortOpenFailuresNameTheReason)
{
    QTemporaryDir dir;
    const QString plain = write(dir, "plain.txt", "x");
    struct Case {
        QString port;
        const char *reason;
    };
    // The cases are a missing device node, a directory, a regular file, a closed TCP port and a
    // host under the reserved .invalid domain, which never resolves.
    const Case cases[] = {
        {"/dev/wgconf-no-such-port", "no such device"},
        {dir.path(), "not a serial device"},
        {plain, "not a serial device"},
        {QStringLiteral("tcp://127.0.0.1:%1").arg(closedLoopbackPort()), "connection refused"},
        {"tcp://wgconf-no-such-host.invalid:502", "host not found"},
    };
    CliRunner cli;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.port.toStdString());
        const CliRun r = cli.run({"-p", c.port, "-a", "7", "identify"});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(r.err.contains(QStringLiteral("Ошибка при открытии порта"))) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QLatin1String(c.reason))) << r.err.toStdString();
        // No case may be blamed on another process holding the port.
        EXPECT_FALSE(r.err.contains(QStringLiteral("занят другим процессом"))) << r.err.toStdString();
        // The day's log has the failure with the port and the address.
        EXPECT_TRUE(dayLog(cli).contains(c.port + QStringLiteral(", адрес 7"))) << dayLog(cli).toStdString();
    }
}

// The TCP link is a module of its own: a copy of the program without it says so when a tcp:// port
// is opened, as any other reason the port cannot be opened.
TEST(CliMessages, TcpLinkWithoutItsModuleNamesTheReason)
{
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("wgconf-cli"));
    // Only the executable is copied into dir, so nothing placed beside the original binary is
    // beside the copy.
    ASSERT_TRUE(QFile::copy(CliRunner::binary(QStringLiteral("wgconf-cli")), copy));
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // HOME, XDG_CONFIG_HOME and WGCONF_HOME all point into dir, so the run reads and writes no
    // settings or logs outside it.
    env.insert(QStringLiteral("HOME"), dir.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.path() + QStringLiteral("/config"));
    env.insert(QStringLiteral("WGCONF_HOME"), dir.path() + QStringLiteral("/data"));
    p.setProcessEnvironment(env);
    p.start(copy, {"-p", QStringLiteral("tcp://127.0.0.1:%1").arg(closedLoopbackPort()), "identify"});
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString err = QString::fromUtf8(p.readAllStandardError());
    // The run must end in a normal exit with code 1, not a crash.
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 1);
    EXPECT_TRUE(err.contains(QStringLiteral("Ошибка при открытии порта"))) << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("TCP links are not available"))) << err.toStdString();
}

TEST(CliMessages, UsageSlipsExitTwo)
{
    QTemporaryDir dir;
    const QString cfg = write(dir, "a.cfg", "C001: 0001\r\n");
    // Extra positional arguments, an unaccepted baud and a port given together with --simulate are
    // each usage slips. So are an empty file, a five-digit word, and two words at FFFF, where the
    // second would sit at 0x10000.
    const QStringList cases[] = {
        {"--simulate", "WG-43", "identify", "extra"},
        {"--simulate", "WG-43", "status", "extra"},
        {"ports", "extra"},
        {"--simulate", "WG-43", "-b", "1234", "identify"},
        {"--simulate", "WG-43", "-p", "/dev/ttyS0", "identify"},
        {"--simulate", "WG-43", "write-config", write(dir, "empty.cfg", "")},
        {"--simulate", "WG-43", "write-config", write(dir, "long.cfg", "C001: 12345\r\n")},
        {"--simulate", "WG-43", "write-config", write(dir, "past.cfg", "FFFF: 0001, 0002\r\n")},
        {"show-config", cfg, "--type", "WG-43", "extra"},
    };
    CliRunner cli;
    for (const QStringList &args : cases) {
        SCOPED_TRACE(args.join(' ').toStdString());
        const CliRun r = cli.run(args);
        EXPECT_EQ(r.exitCode, 2) << r.err.toStdString();
    }
    // The reader's own text and line number.
    const CliRun r = cli.run({"show-config", write(dir, "bad.cfg", "C001: 0001\r\nC002: 12345\r\n"), "--type", "WG-43"});
    EXPECT_TRUE(r.err.contains(QStringLiteral("bad.cfg:2: Данные не соответствует спецификации: C002: 12345")))
        << r.err.toStdString();
}

TEST(CliMessages, ControlCharactersFromFilesAreEscaped)
{
    QTemporaryDir dir;
    // The BEL and ESC[2J inside a word must reach stderr as literal \x07 and \x1b text, and the
    // day's log must hold the same escaped form.
    const QString cfg = write(dir, "evil.cfg", "C001: 00\x07\x1b[2J1\r\n");
    CliRunner cli;
    const CliRun r = cli.run({"show-config", cfg, "--type", "WG-43"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_FALSE(r.err.contains(QChar(0x1b)) || r.err.contains(QChar(0x07))) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("\\x07\\x1b[2J1"))) << r.err.toStdString();
    EXPECT_TRUE(dayLog(cli).contains(QStringLiteral("\\x1b[2J"))) << dayLog(cli).toStdString();
}
