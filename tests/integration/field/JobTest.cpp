/*
 * Exercises the job command, which runs one production pass per unit from a JSON job file. A pass
 * identifies the module, writes the user task and configuration, sets a serial number and
 * verifies. The fixture writes the job, its HEX task, config and counter files into the runner's
 * home. runOn starts one pass against a simulator, and report parses the JSON-lines report that
 * the command appends, one line per unit. Tests cover passing units with consecutive serials,
 * failures named by their step, job files refused as usage errors, and --repeat taking a second
 * unit after the TCP server returns on the same port.
 */
#include "CliRunner.h"
#include "SimModule.h"
#include "TcpSim.h"

#include "sim/Module.h"
#include "sim/SimServer.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

using testsupport::writeFile;

// Returns empty bytes for a file that cannot be opened, so a missing report reads as no lines.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}


std::unique_ptr<wgsim::SimServer> unit(ModuleType type, const QString &fault = {})
{
    return testsupport::simModule(type, fault);
}

class Job : public ::testing::Test {
protected:
    // The task's address record carries the upper word 0x0010. The data record's check byte 78 is
    // 0x100 minus 0x88, the sum of its other bytes: 0x10 for the length plus 0x78 for 00..0F.
    void SetUp() override
    {
        dir = cli.home();
        writeFile(dir + "/plant.cfg", "C001: 000A, 0064\r\n");
        writeFile(dir + "/counter.txt", "12345\n");
        // A user task of 16 bytes at 0x00100000.
        writeFile(dir + "/app.hex", ":020000040010EA\r\n:10000000000102030405060708090A0B0C0D0E0F78\r\n:00000001FF\r\n");
        // force true lets the task without name markers through; the usage test shows that the job
        // is refused without it.
        writeFile(dir + "/job.json", R"({"type": "WG-43", "user_task": "app.hex", "config": "plant.cfg", "force": true,
                                         "serial_counter": "counter.txt", "report": "report.jsonl"})");
    }
    // Runs the job once against the given simulator at address 1 with a 300 ms answer timeout.
    CliRun runOn(wgsim::SimServer &s)
    {
        return cli.run({"-p", s.endpoint(), "-a", "1", "--timeout", "300", "job", dir + "/job.json"});
    }
    // Parses one object per non-empty line. split leaves an empty last piece after the final
    // newline, and that piece is skipped.
    QList<QJsonObject> report() const
    {
        QList<QJsonObject> lines;
        for (const QByteArray &l : readAll(dir + "/report.jsonl").split('\n'))
            if (!l.isEmpty())
                lines << QJsonDocument::fromJson(l).object();
        return lines;
    }
    // Trimmed so the trailing newline does not matter when comparing.
    QByteArray counter() const { return readAll(dir + "/counter.txt").trimmed(); }

    CliRunner cli;
    QString dir;
};

} // namespace

// An old job file: the counter file seeds the serial range in the production database once and is
// never written again.
TEST_F(Job, TwoUnitsPassWithSerialsSeededFromTheCounter)
{
    // Each unit is a fresh module, so each pass runs every step from the start. The serials step
    // up by one and keep eight digits.
    for (const char *serial : {"00012345", "00012346"}) {
        SCOPED_TRACE(serial);
        auto sim = unit(ModuleType::WG43);
        const CliRun r = runOn(*sim);
        ASSERT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
        EXPECT_TRUE(r.out.startsWith(QStringLiteral("ГОДЕН ") + serial)) << r.out.toStdString();
        EXPECT_EQ(sim->module().serialNumber(), QString::fromLatin1(serial));
        EXPECT_EQ(sim->module().reg(0xC001), 0x000A);
        EXPECT_EQ(sim->module().program(0x00100000, 16), QByteArray::fromHex("000102030405060708090A0B0C0D0E0F"));
    }
    // The counter is still 12345 after two units, so the second serial did not come from this
    // file.
    EXPECT_EQ(counter(), "12345");
    const auto lines = report();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].value("serial").toString(), QStringLiteral("00012345"));
    EXPECT_EQ(lines[1].value("serial").toString(), QStringLiteral("00012346"));
    for (const QJsonObject &l : lines) {
        EXPECT_EQ(l.value("result").toString(), QStringLiteral("passed"));
        EXPECT_EQ(l.value("product_code").toString(), QStringLiteral("WG-43"));
        QStringList steps;
        for (const QJsonValue &s : l.value("steps").toArray()) {
            steps << s.toObject().value("step").toString();
            EXPECT_EQ(s.toObject().value("result").toString(), QStringLiteral("ok"));
            EXPECT_TRUE(s.toObject().contains("ms"));
        }
        // Steps are reported in the order they ran, and each one carries its own result and
        // duration.
        EXPECT_EQ(steps, (QStringList{"identify", "user_task", "config", "serial", "verify"}));
        EXPECT_TRUE(l.contains("time"));
    }
}

TEST_F(Job, AFailedUnitIsReported)
{
    struct Case { ModuleType type; const char *fault; const char *failedStep; };
    // Each case makes a different step the first to fail. The failure text starts with that step's
    // name.
    const Case cases[] = {
        {ModuleType::WG43, "exception@0x03", "verify"},   // written, but the read-back fails
        {ModuleType::WG01, "", "identify"},             // a WG-01 where a WG-43 is expected
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.failedStep);
        auto sim = unit(c.type, QString::fromLatin1(c.fault));
        const CliRun r = runOn(*sim);
        EXPECT_EQ(r.exitCode, 1) << r.out.toStdString() << r.err.toStdString();
        EXPECT_TRUE(r.out.startsWith(QStringLiteral("БРАК"))) << r.out.toStdString();
        // Every unit, failed or not, appends a line, so the last line belongs to the unit just
        // run.
        const QJsonObject last = report().last();
        EXPECT_EQ(last.value("result").toString(), QStringLiteral("failed"));
        EXPECT_TRUE(last.value("failure").toString().startsWith(QString::fromLatin1(c.failedStep)))
            << last.value("failure").toString().toStdString();
    }
    // There is one line per case, which shows that a failed unit still writes its report line.
    EXPECT_EQ(report().size(), 2);
}

TEST_F(Job, BadJobFilesAreUsageErrors)
{
    // Each file breaks one rule: no counter, an unknown type, a config that does not exist, and
    // text that is not JSON. absent.json is never written.
    writeFile(dir + "/nocounter.json", R"({"report": "r.jsonl"})");
    writeFile(dir + "/badtype.json", R"({"type": "WG-99", "serial_counter": "counter.txt", "report": "r.jsonl"})");
    writeFile(dir + "/badcfg.json", R"({"config": "missing.cfg", "serial_counter": "counter.txt", "report": "r.jsonl"})");
    writeFile(dir + "/notjson.json", "{");
    // A user task without the WG name markers needs "force": true.
    writeFile(dir + "/unmarked.json", R"({"user_task": "app.hex", "serial_counter": "counter.txt", "report": "r.jsonl"})");
    for (const char *name : {"nocounter.json", "badtype.json", "badcfg.json", "notjson.json", "absent.json", "unmarked.json"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(cli.run({"--simulate", "WG-43", "job", dir + "/" + name}).exitCode, 2);
    }
}

// --repeat: the same command takes the next unit when the link comes back (a device server with
// a fresh module behind it on the same port).
TEST_F(Job, RepeatTakesTheNextUnitAfterAReconnect)
{
    // Port 0 takes any free port. The real port is read from the endpoint so that the second
    // server can claim it.
    auto sim = serveTcp(0);
    const QString endpoint = sim->endpoint();
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Config and data homes are placed under cli.home(), so the child process works in this test's
    // own directories.
    env.insert("XDG_CONFIG_HOME", cli.home() + "/config");
    env.insert("WGCONF_HOME", cli.home() + "/data");
    p.setProcessEnvironment(env);
    p.start(CliRunner::binary("wgconf-cli"), {"-p", endpoint, "-a", "1", "--timeout", "300", "job", dir + "/job.json", "--repeat"});
    ASSERT_TRUE(p.waitForStarted());
    QByteArray out;
    // Reads stdout until n lines have arrived. It gives up after 60 s or once the process has
    // exited, and it returns whether n lines were reached.
    auto waitLines = [&](int n) {
        QDeadlineTimer deadline(60000);
        while (out.count('\n') < n && !deadline.hasExpired() && p.state() == QProcess::Running) {
            p.waitForReadyRead(200);
            out += p.readAllStandardOutput();
        }
        return out.count('\n') >= n;
    };
    ASSERT_TRUE(waitLines(1)) << p.readAllStandardError().toStdString();
    EXPECT_EQ(sim->module().serialNumber(), QStringLiteral("00012345"));

    const quint16 port = quint16(QUrl(endpoint).port());
    // Dropping the server closes the link. A fresh module on the same port stands for the next
    // unit plugged in.
    sim.reset();
    sim = serveTcp(port);
    ASSERT_TRUE(waitLines(2)) << out.toStdString();
    EXPECT_EQ(sim->module().serialNumber(), QStringLiteral("00012346"));
    EXPECT_TRUE(out.startsWith(QStringLiteral("ГОДЕН 00012345").toUtf8())) << out.toStdString();
    EXPECT_EQ(report().size(), 2);
    EXPECT_EQ(counter(), "12345");
    // --repeat does not end by itself, so the test stops it, and kills it if it has not finished
    // within 10 s.
    p.terminate();
    if (!p.waitForFinished(10000)) {
        p.kill();
        p.waitForFinished();
    }
}
