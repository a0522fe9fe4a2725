// Production jobs against simulated modules on pseudo-terminals, recording into SQLite and into a
// private PostgreSQL cluster.
#include "CliRunner.h"
#include "SimModule.h"
#include "PgCluster.h"

#include "production/ProductionStore.h"
#include "sim/Module.h"
#include "sim/SimServer.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>

namespace {

using testsupport::writeFile;


std::unique_ptr<wgsim::SimServer> simModule(const QString &fault = {})
{
    return testsupport::simModule(ModuleType::WG43, fault);
}

wgsim::Fault silence()
{
    bool ok = false;
    return wgsim::parseFault(QStringLiteral("silence"), &ok);
}

// A job running with --repeat, read line by line.
class RunningJob {
public:
    RunningJob(const CliRunner &cli, const QStringList &args)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", cli.home());
        env.insert("XDG_CONFIG_HOME", cli.home() + "/config");
        env.insert("WGCONF_HOME", cli.home() + "/data");
        p.setProcessEnvironment(env);
        p.start(CliRunner::binary("wgconf-cli"), args);
        EXPECT_TRUE(p.waitForStarted());
    }
    ~RunningJob()
    {
        if (p.state() != QProcess::NotRunning) {
            p.kill();
            p.waitForFinished();
        }
    }
    void pump(int ms)
    {
        p.waitForReadyRead(ms);
        out += QString::fromUtf8(p.readAllStandardOutput());
        err += QString::fromUtf8(p.readAllStandardError());
    }
    bool waitLines(int n, int timeoutMs = 60000)
    {
        QDeadlineTimer deadline(timeoutMs);
        while (out.count('\n') < n && !deadline.hasExpired() && p.state() == QProcess::Running)
            pump(100);
        pump(0);
        return out.count('\n') >= n;
    }
    bool waitErr(const QString &text, int timeoutMs = 20000)
    {
        QDeadlineTimer deadline(timeoutMs);
        while (!err.contains(text) && !deadline.hasExpired() && p.state() == QProcess::Running)
            pump(100);
        return err.contains(text);
    }
    // Lines arriving during `ms`, without waiting for any.
    void idle(int ms)
    {
        QDeadlineTimer deadline(ms);
        while (!deadline.hasExpired())
            pump(int(std::max<qint64>(1, deadline.remainingTime())));
    }
    int interruptAndWait()
    {
        ::kill(pid_t(p.processId()), SIGINT);
        if (!p.waitForFinished(30000))
            return -1;
        pump(0);
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }
    QStringList lines() const { return out.split('\n', Qt::SkipEmptyParts); }
    QProcess p;
    QString out, err;
};

class Production : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = cli.home();
        writeFile(dir + "/plant.cfg", "C001: 000A, 0064\r\n");
        writeFile(dir + "/job.json", R"({"type": "WG-43", "config": "plant.cfg", "serial_range": [3000, 3999],
                                         "bench": "bench-1", "operator": "Иванов", "report": "report.jsonl"})");
    }
    QStringList jobArgs(wgsim::SimServer &s, const QString &job = {}) const
    {
        return {"-p", s.endpoint(), "-a", "1", "--timeout", "300", "job", job.isEmpty() ? dir + "/job.json" : job};
    }
    QString db() const { return dir + "/data/production.sqlite"; }
    QJsonArray units(const QStringList &extra = {}) const
    {
        const CliRun r = cli.run(QStringList{"units", "--json"} + extra);
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_EQ(r.json().object().value("format").toInt(), 1);
        return r.json().object().value("units").toArray();
    }
    QJsonObject serials() const
    {
        const CliRun r = cli.run({"serials", "--json"});
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_EQ(r.json().object().value("format").toInt(), 1);
        const QJsonArray a = r.json().object().value("ranges").toArray();
        return a.isEmpty() ? QJsonObject() : a.first().toObject();
    }
    CliRunner cli;
    QString dir;
};

} // namespace

// What a production engineer found in the file-based job, each now refused before a unit starts:
// exit 2, the file and line or key named, nothing issued and nothing written to the module.
TEST_F(Production, BadJobInputsAreRefusedBeforeAnyUnit)
{
    writeFile(dir + "/empty.cfg", "");
    writeFile(dir + "/bad.hex", ":10000000000102030405060708090A0B0C0D0E0F00\r\n");
    writeFile(dir + "/counter0.txt", QByteArray("12\0\0", 4));
    ASSERT_EQ(mkfifo(QFile::encodeName(dir + "/fifo").constData(), 0600), 0);
    QDir().mkpath(dir + "/reportdir");
    struct Case { const char *name; QByteArray job; const char *message; };
    const Case cases[] = {
        {"empty config", R"({"config": "empty.cfg", "serial_range": [1, 9]})", "empty.cfg:1: the configuration file holds no registers"},
        {"config is a FIFO", R"({"config": "fifo", "serial_range": [1, 9]})", "not a regular file"},
        {"counter is a FIFO", R"({"serial_counter": "fifo"})", "not a regular file"},
        {"config is a device", R"({"config": "/dev/zero", "serial_range": [1, 9]})", "/dev/zero: not a regular file"},
        {"report is a folder", R"({"report": "reportdir", "serial_range": [1, 9]})", "reportdir: not a regular file"},
        {"report is a device", R"({"report": "/dev/full", "serial_range": [1, 9]})", "/dev/full: not a regular file"},
        {"report folder missing", R"({"report": "nowhere/r.jsonl", "serial_range": [1, 9]})", "the folder does not exist"},
        {"array", R"([{"report": "r.jsonl"}])", "job.json:1: the job must be a JSON object"},
        {"missing hex", "{\n\"serial_range\": [1, 9],\n\"os\": \"nope.hex\"}", "job.json:3: \"os\": " },
        {"bad hex", R"({"os": "bad.hex", "force": true, "serial_range": [1, 9]})", "bad.hex:1:"},
        {"duplicate key", "{\"serial_range\": [1, 9],\n\"config\": \"plant.cfg\",\n\"config\": \"empty.cfg\"}", "job.json:3: \"config\" appears twice (first on line 2)"},
        {"unknown key", "{\"serial_range\": [1, 9],\n\"confg\": \"plant.cfg\"}", "job.json:2: \"confg\": unknown key"},
        {"wrong type", R"({"serial_range": [1, "9"]})", "\"serial_range\": must be [first, last]"},
        {"counter with NULs", R"({"serial_counter": "counter0.txt"})", "counter0.txt: the counter must be a number"},
        {"no serial source", R"({"config": "plant.cfg"})", "give \"serial_range\""},
        {"password in the address", R"({"database": "postgresql://u:secret@/db?host=/tmp", "serial_range": [1, 9]})", "no password in the address"},
    };
    auto sim = simModule();
    const QString serialBefore = sim->module().serialNumber();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(dir + "/job.json", c.job);
        const CliRun r = cli.run(jobArgs(*sim), 20000);
        EXPECT_EQ(r.exitCode, 2) << r.out.toStdString() << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.message))) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
    }
    EXPECT_EQ(sim->module().serialNumber(), serialBefore);
    EXPECT_EQ(sim->module().reg(0xC001), 0);
    EXPECT_EQ(units().size(), 0);
}

// The old counter file seeds the range once and is never written again; the serial the module
// gets carries eight digits; the report is an export of the committed record.
TEST_F(Production, CounterSeedsTheRangeOnceAndEveryUnitIsRecorded)
{
    writeFile(dir + "/counter.txt", "12345\n");
    writeFile(dir + "/job.json", R"({"type": "WG-43", "config": "plant.cfg", "serial_counter": "counter.txt", "report": "report.jsonl"})");
    for (const char *serial : {"00012345", "00012346"}) {
        SCOPED_TRACE(serial);
        auto sim = simModule();
        const CliRun r = cli.run(jobArgs(*sim));
        ASSERT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
        EXPECT_TRUE(r.out.startsWith(QStringLiteral("ГОДЕН ") + serial)) << r.out.toStdString();
        EXPECT_EQ(sim->module().serialNumber(), QString::fromLatin1(serial));
        EXPECT_EQ(sim->module().deviceId(1), QStringLiteral("WG-43 (s/n: %1)").arg(serial));
        EXPECT_EQ(r.err.contains("перенесён в базу"), QByteArray(serial) == "00012345") << r.err.toStdString();
    }
    QFile counter(dir + "/counter.txt");
    ASSERT_TRUE(counter.open(QIODevice::ReadOnly));
    EXPECT_EQ(counter.readAll(), "12345\n");
    const QJsonObject range = serials();
    EXPECT_EQ(range.value("next").toString(), "00012347");
    EXPECT_EQ(range.value("passed").toInt(), 2);
    const QJsonArray all = units();
    ASSERT_EQ(all.size(), 2);
    QFile report(dir + "/report.jsonl");
    ASSERT_TRUE(report.open(QIODevice::ReadOnly));
    EXPECT_EQ(report.readAll().count('\n'), 2);

    // The whole history of one serial, its steps and its configuration backup.
    const CliRun u = cli.run({"unit", "00012345", "-o", dir + "/back.cfg"});
    ASSERT_EQ(u.exitCode, 0) << u.err.toStdString();
    for (const char *step : {"identify", "config", "serial", "verify"})
        EXPECT_TRUE(u.out.contains(QString::fromLatin1(step))) << u.out.toStdString();
    QFile back(dir + "/back.cfg");
    ASSERT_TRUE(back.open(QIODevice::ReadOnly));
    EXPECT_TRUE(back.readAll().contains("C001: 000A, 0064"));
    const CliRun csv = cli.run({"units", "--csv", "--result", "passed", "--since", "2020-01-01"});
    EXPECT_EQ(csv.out.count('\n'), 3) << csv.out.toStdString();
}

// A serial is written to one module only: a unit failing after its serial was written keeps it as
// failed, the next unit gets the next number, and the same module brought back is tested again
// under its own number.
TEST_F(Production, AFailedUnitKeepsItsSerialAndIsRetestedUnderIt)
{
    auto first = simModule(QStringLiteral("exception@0x03"));
    CliRun r = cli.run(jobArgs(*first));
    EXPECT_EQ(r.exitCode, 1) << r.out.toStdString() << r.err.toStdString();
    EXPECT_TRUE(r.out.startsWith(QStringLiteral("БРАК 00003000"))) << r.out.toStdString();
    EXPECT_EQ(first->module().serialNumber(), QStringLiteral("00003000"));

    auto second = simModule();
    r = cli.run(jobArgs(*second));
    EXPECT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
    EXPECT_TRUE(r.out.startsWith(QStringLiteral("ГОДЕН 00003001"))) << r.out.toStdString();

    first->setFaults({});
    r = cli.run(jobArgs(*first));
    EXPECT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
    EXPECT_TRUE(r.out.startsWith(QStringLiteral("ГОДЕН 00003000"))) << r.out.toStdString();

    const QJsonArray history = units({"--serial", "00003000"});
    ASSERT_EQ(history.size(), 2);
    EXPECT_EQ(history[0].toObject().value("result").toString(), "failed");
    EXPECT_TRUE(history[0].toObject().value("failure").toString().startsWith("verify")) << history[0].toObject().value("failure").toString().toStdString();
    EXPECT_EQ(history[1].toObject().value("result").toString(), "passed");
    EXPECT_TRUE(history[1].toObject().value("retest").toBool());
    const QJsonObject range = serials();
    EXPECT_EQ(range.value("issued").toInt(), 2);
    EXPECT_EQ(range.value("next").toString(), "00003002");
}

// --repeat tells units apart: the module that stays, or drops off the line for 1.5 s, is one unit;
// a second module after the first was off for 3 s is another. Ctrl+C between units ends the job.
TEST_F(Production, RepeatRunsEachModuleOnce)
{
    auto sim = simModule();
    RunningJob job(cli, jobArgs(*sim) << "--repeat");
    ASSERT_TRUE(job.waitLines(1)) << job.err.toStdString();
    EXPECT_TRUE(job.out.startsWith(QStringLiteral("ГОДЕН 00003000"))) << job.out.toStdString();
    EXPECT_TRUE(job.waitErr(QStringLiteral("тот же модуль (00003000): замените модуль"))) << job.err.toStdString();

    sim->setFaults({silence()});
    QThread::msleep(1500);
    sim->setFaults({});
    job.idle(3000);
    EXPECT_EQ(job.lines().size(), 1) << job.out.toStdString();
    EXPECT_EQ(job.err.count(QStringLiteral("замените модуль")), 1) << job.err.toStdString();

    // The first module taken off, another one put on.
    sim->setFaults({silence()});
    QThread::msleep(3000);
    sim->module().eraseSerialNumber();
    sim->module().setReg(0xC001, 0);
    sim->setFaults({});
    ASSERT_TRUE(job.waitLines(2)) << job.err.toStdString();
    EXPECT_TRUE(job.lines().at(1).startsWith(QStringLiteral("ГОДЕН 00003001"))) << job.out.toStdString();
    EXPECT_TRUE(job.waitErr(QStringLiteral("тот же модуль (00003001)")));

    EXPECT_EQ(job.interruptAndWait(), 0) << job.err.toStdString();
    EXPECT_TRUE(job.err.contains(QStringLiteral("задание остановлено"))) << job.err.toStdString();
    EXPECT_EQ(units().size(), 2);
}

// SQLite on a full disk (the process may not grow any file): the unit fails with the database's
// reason, nothing says "ГОДЕН", and the database still opens with every earlier unit.
TEST_F(Production, SqliteOnAFullDiskFailsTheUnit)
{
    auto sim = simModule();
    CliRun r = cli.run(jobArgs(*sim));
    ASSERT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
    // 4 KiB: not even the write-ahead log can start, the job stops before the first unit;
    // 40 KB: the database opens and fills up in the middle of a unit.
    for (qint64 limit : {4096, 40000}) {
        SCOPED_TRACE(limit);
        sim->module().eraseSerialNumber();
        cli.setFileSizeLimit(limit);
        r = cli.run(jobArgs(*sim));
        cli.setFileSizeLimit(0);
        EXPECT_EQ(r.exitCode, 1) << r.out.toStdString() << r.err.toStdString();
        EXPECT_FALSE(r.out.contains(QStringLiteral("ГОДЕН"))) << r.out.toStdString();
        const QString said = r.out + r.err;
        EXPECT_TRUE(said.contains(QStringLiteral("disk I/O error")) || said.contains(QStringLiteral("disk is full"))) << said.toStdString();
        if (limit > 4096) {
            EXPECT_TRUE(r.out.contains(QStringLiteral("база данных: "))) << said.toStdString();
        }
    }
    const QJsonArray all = units();
    ASSERT_GE(all.size(), 1);
    EXPECT_EQ(all[0].toObject().value("serial").toString(), "00003000");
    EXPECT_EQ(units({"--result", "passed"}).size(), 1);
}

TEST(ProductionStore, AddressesAndANewerSchema)
{
    struct Case { const char *text; bool ok; SqlDialect::Kind kind; const char *what; };
    const Case cases[] = {
        {"postgresql://bench@/production?host=/run/postgresql", true, SqlDialect::Kind::Postgres, "production"},
        {"postgres://bench@db.local:5433/prod", true, SqlDialect::Kind::Postgres, "prod"},
        {"/var/lib/wg/production.sqlite", true, SqlDialect::Kind::Sqlite, "/var/lib/wg/production.sqlite"},
        {"sqlite:/tmp/p.sqlite", true, SqlDialect::Kind::Sqlite, "/tmp/p.sqlite"},
        {"postgresql://bench@/?host=/tmp", false, SqlDialect::Kind::Postgres, ""},
        {"postgresql://bench@/db?sslmode=disable", false, SqlDialect::Kind::Postgres, ""},
        {"mysql://x@/y", false, SqlDialect::Kind::Sqlite, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        QString why;
        const auto t = ParseDatabaseUrl(QString::fromLatin1(c.text), &why);
        ASSERT_EQ(t.has_value(), c.ok) << why.toStdString();
        if (!t)
            continue;
        EXPECT_EQ(t->kind, c.kind);
        EXPECT_EQ(c.kind == SqlDialect::Kind::Sqlite ? t->sqlitePath : t->dbName, QString::fromLatin1(c.what));
    }

    QTemporaryDir tmp;
    DatabaseTarget target;
    target.sqlitePath = tmp.path() + "/p.sqlite";
    QString why;
    {
        ProductionStore store;
        ASSERT_TRUE(store.open(target, &why)) << why.toStdString();
    }
    {
        QSqlDatabase raw = QSqlDatabase::addDatabase("QSQLITE", "raw");
        raw.setDatabaseName(target.sqlitePath);
        ASSERT_TRUE(raw.open());
        QSqlQuery(raw).exec("UPDATE schema_version SET version = 99");
        raw.close();
    }
    QSqlDatabase::removeDatabase("raw");
    ProductionStore store;
    EXPECT_FALSE(store.open(target, &why));
    EXPECT_TRUE(why.contains("schema version 99, newer than this program knows")) << why.toStdString();
}

// Several benches on one database: two jobs on two modules, 25 units each, give 50 distinct
// serials with no gap, every unit with its steps. PostgreSQL is a private cluster started here; if
// it cannot start, the test fails.
class SharedDatabase : public ::testing::TestWithParam<const char *> {
protected:
    static void SetUpTestSuite()
    {
        pg = new PgCluster;
        pgStarted = pg->start(&pgWhy);
    }
    static void TearDownTestSuite()
    {
        delete pg;
        pg = nullptr;
    }
    static PgCluster *pg;
    static bool pgStarted;
    static QString pgWhy;
};
PgCluster *SharedDatabase::pg = nullptr;
bool SharedDatabase::pgStarted = false;
QString SharedDatabase::pgWhy;

TEST_P(SharedDatabase, TwoBenchesIssueDistinctSerials)
{
    CliRunner cli;
    const QString dir = cli.home();
    QString database = dir + "/shared.sqlite";
    if (QByteArray(GetParam()) == "postgresql") {
        ASSERT_TRUE(pgStarted) << pgWhy.toStdString();
        database = pg->url();
    }
    constexpr int kUnits = 25;
    writeFile(dir + "/plant.cfg", "C001: 000A, 0064\r\n");
    std::vector<std::unique_ptr<wgsim::SimServer>> sims;
    std::vector<std::unique_ptr<RunningJob>> jobs;
    for (int b = 0; b < 2; ++b) {
        writeFile(dir + QStringLiteral("/job%1.json").arg(b),
                  QStringLiteral(R"({"type": "WG-43", "config": "plant.cfg", "serial_range": [5000, 5999], "bench": "bench-%1"})").arg(b).toUtf8());
        sims.push_back(simModule());
        jobs.push_back(std::make_unique<RunningJob>(
            cli, QStringList{"-p", sims.back()->endpoint(), "-a", "1", "--timeout", "300", "job",
                             dir + QStringLiteral("/job%1.json").arg(b), "--repeat", "--database", database}));
    }
    // Each passed unit is taken off and a fresh module put on once the job has seen the unit carry its
    // serial and asked for the next one (as the operator does): a module swapped before that looks, to the
    // job, like the same unit still without a number.
    std::vector<int> done(2, 0), swapped(2, 0);
    QDeadlineTimer deadline(240000);
    while ((done[0] < kUnits || done[1] < kUnits) && !deadline.hasExpired()) {
        for (int b = 0; b < 2; ++b) {
            jobs[b]->pump(20);
            done[b] = std::min(kUnits, int(jobs[b]->lines().size()));
            const int asked = int(jobs[b]->err.count(QStringLiteral(": замените модуль")));
            if (swapped[b] < done[b] && done[b] < kUnits && asked > swapped[b]) {
                swapped[b] = done[b];
                sims[b]->module().eraseSerialNumber();
            }
        }
    }
    for (auto &job : jobs)
        EXPECT_EQ(job->interruptAndWait(), 0) << job->err.toStdString();
    ASSERT_EQ(done, (std::vector<int>{kUnits, kUnits})) << jobs[0]->err.toStdString() << jobs[1]->err.toStdString();

    const CliRun r = cli.run({"units", "--json", "--database", database});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QJsonArray all = r.json().object().value("units").toArray();
    ASSERT_EQ(all.size(), 2 * kUnits);
    QSet<QString> serials, benches;
    for (const QJsonValue &v : all) {
        const QJsonObject u = v.toObject();
        EXPECT_EQ(u.value("result").toString(), "passed");
        serials.insert(u.value("serial").toString());
        benches.insert(u.value("bench").toString());
        const CliRun h = cli.run({"unit", u.value("serial").toString(), "--json", "--database", database});
        const QJsonArray steps = h.json().object().value("units").toArray().at(0).toObject().value("steps").toArray();
        EXPECT_EQ(steps.size(), 4) << h.out.toStdString();
    }
    EXPECT_EQ(serials.size(), 2 * kUnits);
    EXPECT_EQ(benches, (QSet<QString>{"bench-0", "bench-1"}));
    for (int n = 5000; n < 5000 + 2 * kUnits; ++n)
        EXPECT_TRUE(serials.contains(SerialText(n))) << n;
}

INSTANTIATE_TEST_SUITE_P(Drivers, SharedDatabase, ::testing::Values("sqlite", "postgresql"),
                         [](const auto &info) { return std::string(info.param); });

// Ctrl+C in the middle of a unit: the step under way is finished, the unit is recorded as aborted
// and the job stops without giving it a serial.
TEST_F(Production, InterruptInTheMiddleOfAUnitRecordsItAborted)
{
    auto sim = simModule(QStringLiteral("late:1500@0x10"));
    RunningJob job(cli, {"-p", sim->endpoint(), "-a", "1", "--timeout", "4000", "job", dir + "/job.json", "--repeat"});
    // Wait until the configuration write reaches the module, then interrupt.
    QDeadlineTimer deadline(30000);
    bool writing = false;
    while (!writing && !deadline.hasExpired()) {
        for (const QByteArray &frame : sim->takeRequests())
            writing = writing || (frame.size() > 1 && quint8(frame[1]) == 0x10);
        job.pump(20);
    }
    ASSERT_TRUE(writing) << job.err.toStdString();
    EXPECT_EQ(job.interruptAndWait(), 0) << job.err.toStdString();
    EXPECT_TRUE(job.out.startsWith(QStringLiteral("ПРЕРВАН - WG-43"))) << job.out.toStdString();
    EXPECT_EQ(sim->module().reg(0xC001), 0x000A);   // the step under way was finished
    const QJsonArray all = units();
    ASSERT_EQ(all.size(), 1);
    EXPECT_EQ(all[0].toObject().value("result").toString(), "aborted");
    EXPECT_TRUE(all[0].toObject().value("serial").toString().isEmpty());
    EXPECT_EQ(serials().value("issued").toInt(), 0);
}

// wgsim started with --serial is a module whose serial was written: its product code shows it,
// so a restarted simulator is the same unit to a job.
TEST_F(Production, WgsimShowsTheSerialGivenOnItsCommandLine)
{
    QProcess sim;
    sim.start(CliRunner::binary("wgsim"), {"--type", "WG-43", "--address", "1", "--serial", "00003000"});
    ASSERT_TRUE(sim.waitForReadyRead(10000));
    const QString endpoint = QString::fromUtf8(sim.readLine()).trimmed();
    const CliRun r = cli.run({"-p", endpoint, "-a", "1", "identify", "--json"});
    sim.terminate();
    sim.waitForFinished();
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("WG-43 (s/n: 00003000)"))) << r.out.toStdString();
}
