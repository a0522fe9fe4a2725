/*
 * Runs wgconf-cli against a module it simulates itself (--simulate) or against a wgsim process on
 * a pseudo-terminal. It checks the fields of identify's JSON, the register count that status
 * reports for each type, the exit code for usage slips and port failures, and that wgsim answers
 * its own address only. Each test uses a fresh CliRunner, and the wgsim test starts and stops its
 * simulator itself.
 */
#include "CliRunner.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <gtest/gtest.h>

TEST(CliLink, IdentifyJsonAgainstSimulatedModule)
{
    CliRunner cli;
    const CliRun r = cli.run({"--simulate", "WG-43", "-a", "5", "identify", "--json"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QJsonObject o = r.json().object();
    EXPECT_EQ(o.value("format").toInt(), 1);
    EXPECT_TRUE(o.value("identified").toBool());
    EXPECT_EQ(o.value("module_type").toString(), QStringLiteral("WG-43"));
    EXPECT_EQ(o.value("address").toInt(), 5);
    EXPECT_TRUE(o.value("model_name").toString().contains(QStringLiteral("WG-43")));
    // crc_os is a four-character string.
    EXPECT_EQ(o.value("crc_os").toString().size(), 4);
}

TEST(CliLink, StatusJsonCarriesTheTypesRegisterCount)
{
    CliRunner cli;
    struct Case { const char *type; int count; };
    // Each type has its own register count: 4 for WG-03 and 56 for WG-X.U.
    for (const Case c : {Case{"WG-03", 4}, Case{"WG-X.U", 56}}) {
        SCOPED_TRACE(c.type);
        const CliRun r = cli.run({"--simulate", c.type, "status", "--json"});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_EQ(r.json().object().value("registers").toArray().size(), c.count);
    }
}

TEST(CliLink, ExitCodes)
{
    CliRunner cli;
    struct Case { QStringList args; int code; };
    // Exit 2 is for anything wrong with the command line, including an unknown --simulate type.
    // Exit 1 is for a failure at run time, and --help exits 0.
    const Case cases[] = {
        {{"frobnicate"}, 2},                                      // unknown command
        {{}, 2},                                                  // no command
        {{"--simulate", "WG-43", "-a", "300", "identify"}, 2},    // address out of range
        {{"--parity", "sometimes", "identify"}, 2},
        {{"--simulate", "WG-99", "identify"}, 2},
        {{"-p", "/dev/wgconf-no-such-port", "identify"}, 1},      // the port does not open
        {{"--help"}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        EXPECT_EQ(cli.run(c.args).exitCode, c.code);
    }
}

TEST(CliLink, WgsimProcessAnswersItsAddressOnly)
{
    QProcess sim;
    sim.start(CliRunner::binary(QStringLiteral("wgsim")), {"--type", "WG-41", "--address", "1", "--pty"});
    ASSERT_TRUE(sim.waitForStarted());
    ASSERT_TRUE(sim.waitForReadyRead(10000));
    const QString port = QString::fromUtf8(sim.readLine()).trimmed();
    ASSERT_FALSE(port.isEmpty());

    CliRunner cli;
    const CliRun ok = cli.run({"-p", port, "-a", "1", "identify"});
    EXPECT_EQ(ok.exitCode, 0) << ok.err.toStdString();
    EXPECT_TRUE(ok.out.contains(QStringLiteral("WG-41"))) << ok.out.toStdString();

    // Nothing answers at address 9, so identify exits 1 with the fixed message on stderr, and the
    // short timeout keeps the wait brief.
    const CliRun silent = cli.run({"-p", port, "-a", "9", "--timeout", "100", "identify"});
    EXPECT_EQ(silent.exitCode, 1);
    EXPECT_TRUE(silent.err.contains(QStringLiteral("Контроллер не на связи!"))) << silent.err.toStdString();

    // Terminates first and kills only if the simulator is still running after 5 s.
    sim.terminate();
    if (!sim.waitForFinished(5000))
        sim.kill();
}
