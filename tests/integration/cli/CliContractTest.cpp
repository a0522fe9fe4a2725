// What scripts rely on: every command's JSON against its schema in docs/schemas (a healthy, a silent
// and an unrecognised module), one error object for every failure, a parser per command that refuses
// what the command does not take, COMMAND --help, combined short options, "-" as standard input, and
// settings that a command only reads.
#include "CliRunner.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// Keeps a wgsim simulator running on a pseudo-terminal for as long as the object lives. The
// constructor takes the first line the simulator prints as the port name. port() stays empty if
// the process does not start or prints nothing within 10 s, so each test asserts a non-empty port
// before using it.
class Wgsim {
public:
    explicit Wgsim(const QStringList &args)
    {
        // "--pty" is always added, so callers pass only the module's type, address and faults.
        m_proc.start(CliRunner::binary(QStringLiteral("wgsim")), QStringList{"--pty"} + args);
        if (m_proc.waitForStarted() && m_proc.waitForReadyRead(10000))
            m_port = QString::fromUtf8(m_proc.readLine()).trimmed();
    }
    // Terminates first and kills only after 5 s, so a simulator that ignores the signal does not
    // outlive the test.
    ~Wgsim()
    {
        m_proc.terminate();
        if (!m_proc.waitForFinished(5000))
            m_proc.kill();
    }
    // The address is fixed at 1, so link() only reaches simulators started with --address 1, and
    // each caller in this file starts one that way. The short timeout and single read retry keep
    // the silent-module cases short.
    QStringList link() const { return {"-p", m_port, "-a", "1", "--timeout", "200", "--retries-read", "1"}; }
    const QString &port() const { return m_port; }

private:
    QProcess m_proc;
    QString m_port;
};

// Returns the path even when the file could not be opened, so a failed write shows up later as the
// command's own file error.
QString write(const QTemporaryDir &dir, const QString &name, const QByteArray &text)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(text);
    return path;
}

// Answers collected for one run of the schema validator.
class SchemaCheck {
public:
    // Each line of a --watch run, or the whole output, is one JSON object.
    void add(const QString &schema, const QString &what, const CliRun &r)
    {
        QJsonParseError pe{};
        const QJsonDocument doc = QJsonDocument::fromJson(r.out.toUtf8(), &pe);
        // Empty output, an array or two concatenated objects all land here as a non-fatal failure
        // and are not queued, so validate() never sees them.
        if (!doc.isObject()) {
            ADD_FAILURE() << what.toStdString() << ": not one JSON object (" << pe.errorString().toStdString()
                          << "): " << r.out.toStdString() << r.err.toStdString();
            return;
        }
        const QJsonObject o = doc.object();
        // A failure is the error object, whatever the command.
        const bool error = o.contains("error") && o.size() == 2;
        m_cases.append(QJsonObject{{"schema", error ? QStringLiteral("error") : schema}, {"what", what}, {"doc", o}});
    }
    // Writes every queued case to answers.json in dir and runs validate_schemas.py on it with
    // docs/schemas. A nonzero exit fails the test with the script's merged output. The ASSERTs
    // return from validate() only, not from the calling test.
    void validate(const QTemporaryDir &dir) const
    {
        const QString python = QStringLiteral("/usr/bin/python3");
        ASSERT_TRUE(QFile::exists(python)) << "python3 (scripts/deps.sh)";
        const QString input = write(dir, "answers.json", QJsonDocument(m_cases).toJson());
        QProcess p;
        // Merged channels put the script's stderr into the failure message as well.
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(python, {WG_SOURCE_DIR "/tests/integration/cli/validate_schemas.py", input, WG_SOURCE_DIR "/docs/schemas"});
        ASSERT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAll().toStdString();
    }
    // Counts only the answers that parsed, so a count check in the test also catches answers
    // dropped as non-JSON.
    qsizetype size() const { return m_cases.size(); }

private:
    QJsonArray m_cases;
};

// The template with its IO Scanner area replaced by one descriptor (on, 3 repeats; a word read from
// device 1 into master address 0x20).
QByteArray withScannerDescriptor(const QString &templ)
{
    // An unreadable template gives an empty result, which the caller still writes, so show-config
    // then gets an empty file.
    QFile f(templ);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // Formats values as CRLF lines of up to 32 upper-case four-digit hex words, each line prefixed
    // with its start address. For example, start 0xC100 with 256 values gives eight lines, C100
    // through C1E0.
    auto block = [](int start, const std::vector<int> &values) {
        QByteArray out;
        for (std::size_t i = 0; i < values.size(); i += 32) {
            QStringList line;
            for (std::size_t k = i; k < std::min(values.size(), i + 32); ++k)
                line << QStringLiteral("%1").arg(values[k], 4, 16, QLatin1Char('0')).toUpper();
            out += QStringLiteral("%1: ").arg(start + int(i), 4, 16).toUpper().toLatin1() + line.join(", ").toLatin1() + "\r\n";
        }
        return out;
    };
    QByteArray out;
    // Keeps each non-empty template line, trimmed and ending in CRLF, unless its first four
    // characters read as hex in C100..CFFF. A line that does not start with hex reads as address 0
    // and is kept.
    for (const QByteArray &line : f.readAll().split('\n')) {
        const int address = line.left(4).toInt(nullptr, 16);
        if (!line.trimmed().isEmpty() && !(address >= 0xC100 && address <= 0xCFFF))
            out += line.trimmed() + "\r\n";
    }
    // The 256 header words fill C100..C1FF and the 32 descriptor words fill the single line C200.
    // header[1] packs 1 in the low byte and 3 in the high byte (0x0301). The rest of C100..CFFF
    // stays absent.
    std::vector<int> header(256, 0);
    header[1] = 1 | (3 << 8);
    std::vector<int> descriptor(32, 0);
    descriptor[0] = 0x0100;
    descriptor[1] = 100;
    descriptor[4] = 1;
    descriptor[6] = 0x20;
    descriptor[7] = 2 | (1 << 8);
    return out + block(0xC100, header) + block(0xC200, descriptor);
}

// Gives an empty object when the output is not JSON or has no "error" member, so the kind and port
// checks then compare against empty strings and fail rather than crash.
QJsonObject errorOf(const CliRun &r) { return r.json().object().value("error").toObject(); }

} // namespace

TEST(CliContract, EveryAnswerMatchesItsSchemaForAHealthySilentAndUnrecognisedModule)
{
    QTemporaryDir dir;
    CliRunner cli;
    SchemaCheck check;
    const QString cfg = write(dir, "c.cfg", "C001: 0001, 0002\r\n");

    // Without a module.
    check.add("ports", "ports", cli.run({"ports", "--json"}));
    check.add("backups", "backups", cli.run({"backups", "--json"}));
    const QString templ = QStringLiteral(WG_SOURCE_DIR "/templates/43.dcfg");
    // The pages of an I/O module, a WG-Х and a controller whose IO Scanner has a descriptor (tree and usage map).
    const QString scanner = write(dir, "scanner.cfg", withScannerDescriptor(templ));
    for (const auto &[file, type] : {std::pair{QStringLiteral(WG_SOURCE_DIR "/templates/01.dcfg"), "WG-01"},
                                     std::pair{QStringLiteral(WG_SOURCE_DIR "/templates/WG-Х.R.dcfg"), "8"},
                                     std::pair{scanner, "WG-43"}}) {
        const CliRun r = cli.run({"show-config", file, "--type", type, "--json"});
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        check.add("show-config", "show-config " + QString::fromLatin1(type), r);
    }
    // Runs show-config on the scanner file a second time to read its pages. control() returns the
    // first control with that name on any page, or an empty object, so a missing control fails the
    // checks below by value.
    const QJsonArray pages = cli.run({"show-config", scanner, "--type", "WG-43", "--json"}).json().object().value("pages").toArray();
    const auto control = [&pages](const QString &name) {
        for (const QJsonValue &p : pages)
            for (const QJsonValue &c : p.toObject().value("controls").toArray())
                if (c.toObject().value("control").toString() == name)
                    return c.toObject();
        return QJsonObject();
    };
    // The single written descriptor shows up as one statistics entry and as a descriptor count of
    // 1.
    EXPECT_EQ(control("edIOScannerStatisticView").value("value").toArray().size(), 1);
    EXPECT_EQ(control("edIONbrDescripts").value("value").toInt(), 1);
    EXPECT_EQ(control("edCfg_RM_baudrate").value("kind").toString(), QStringLiteral("list"));
    // A list control's text must be the item at its value. For example, value 3 requires items[3]
    // == text; a missing value reads as 0.
    EXPECT_EQ(control("edCfg_RM_baudrate").value("items")[control("edCfg_RM_baudrate").value("value").toInt()].toString(),
              control("edCfg_RM_baudrate").value("text").toString());
    check.add("diff", "diff", cli.run({"diff", templ, cfg, "--type", "WG-43", "--json"}));
    check.add("outcome", "apply-config", cli.run({"apply-config", templ, "--type", "WG-43", "-o", dir.filePath("o.cfg"), "--json"}));

    // A healthy module of each kind of status.
    for (const char *type : {"WG-01", "WG-03", "WG-05", "WG-43", "WG-X.U", "WG-46"}) {
        const QStringList sim{"--simulate", type};
        QString t = QString::fromLatin1(type);
        const CliRun status = cli.run(sim + QStringList{"status", "--json"});
        EXPECT_EQ(status.exitCode, 0) << status.err.toStdString();
        check.add("status", t + " status", status);
        const CliRun id = cli.run(sim + QStringList{"identify", "--json"});
        check.add("identify", t + " identify", id);
        // replace() changes t in place, so it must come after the labels above. It turns the Latin
        // X of "WG-X.U" into the Х that module_type reports, and leaves the other names as they
        // are.
        EXPECT_EQ(id.json().object().value("module_type").toString(), t.replace("X", "Х"));
    }
    const QStringList wg43{"--simulate", "WG-43"};
    check.add("outcome", "reset", cli.run(wg43 + QStringList{"reset", "--json"}));
    check.add("outcome", "read-config", cli.run(wg43 + QStringList{"read-config", "-o", dir.filePath("r.cfg"), "--json"}));
    check.add("scan", "scan", cli.run(wg43 + QStringList{"scan", "--addresses", "247", "--bauds", "115200", "--parities", "none", "--json"}));
    check.add("link-test", "link-test", cli.run(wg43 + QStringList{"link-test", "--count", "3", "--json"}));

    // A silent module: the same error object from every command that needs it.
    {
        Wgsim silent({"--type", "WG-43", "--address", "1", "--fault", "silence"});
        ASSERT_FALSE(silent.port().isEmpty());
        for (const QStringList &cmd : {QStringList{"identify"}, QStringList{"status"}, QStringList{"reset"},
                                       QStringList{"read-config", "-o", dir.filePath("s.cfg")}}) {
            // The link options come first, then the command and its arguments, then --json.
            const CliRun r = cli.run(silent.link() + cmd + QStringList{"--json"});
            SCOPED_TRACE(cmd.first().toStdString());
            EXPECT_EQ(r.exitCode, 1);
            EXPECT_EQ(errorOf(r).value("kind").toString(), QStringLiteral("offline")) << r.out.toStdString();
            // The error has to name the very pty the simulator printed.
            EXPECT_EQ(errorOf(r).value("port").toString(), silent.port());
            check.add("error", "silent " + cmd.first(), r);
        }
        // A silent scan exits 1 with an empty modules list and is checked against the scan schema,
        // unless its output turns out to be an error-only object.
        const CliRun scan = cli.run(silent.link() + QStringList{"scan", "--addresses", "1", "--bauds", "115200", "--parities", "none", "--json"});
        EXPECT_EQ(scan.exitCode, 1);
        EXPECT_TRUE(scan.json().object().value("modules").toArray().isEmpty());
        check.add("scan", "silent scan", scan);
    }
    // A module whose identification does not complete: what it answered, and the error beside it.
    {
        Wgsim unknown({"--type", "WG-43", "--address", "1", "--fault", "exception:2@0x2B.2"});
        ASSERT_FALSE(unknown.port().isEmpty());
        // identify still prints what it learned, with identified false, a null module_type and an
        // error of kind "unidentified". The status output below is only schema-checked, and its
        // exit code is not asserted.
        const CliRun id = cli.run(unknown.link() + QStringList{"identify", "--json"});
        EXPECT_EQ(id.exitCode, 1);
        EXPECT_FALSE(id.json().object().value("identified").toBool());
        EXPECT_TRUE(id.json().object().value("module_type").isNull());
        EXPECT_EQ(errorOf(id).value("kind").toString(), QStringLiteral("unidentified"));
        check.add("identify", "unknown identify", id);
        const CliRun status = cli.run(unknown.link() + QStringList{"status", "--json"});
        check.add("status", "unknown status", status);
    }

    // Usage and file errors are error objects too, with exit 2.
    const CliRun usage = cli.run({"--simulate", "WG-43", "identify", "--bogus", "--json"});
    EXPECT_EQ(usage.exitCode, 2);
    EXPECT_EQ(errorOf(usage).value("kind").toString(), QStringLiteral("usage"));
    check.add("error", "usage", usage);
    // The bad file's line does not follow the "ADDR: words" form of the other files, so
    // write-config exits 2 with kind "bad_file".
    const CliRun badFile = cli.run({"--simulate", "WG-43", "write-config", write(dir, "bad.cfg", "C001; 1\r\n"), "--json"});
    EXPECT_EQ(badFile.exitCode, 2);
    EXPECT_EQ(errorOf(badFile).value("kind").toString(), QStringLiteral("bad_file"));
    check.add("error", "bad file", badFile);

    check.validate(dir);
    // When every output parses, 32 answers are queued: 7 without a module, 12 from the six types,
    // 4 more on the simulated WG-43, 5 silent and 2 unrecognised, plus the usage and bad-file
    // ones.
    EXPECT_GE(check.size(), 25);
}

// The production records: a job's unit lines (the report file holds the same), then units, unit and
// serials read from the SQLite database the job wrote, with a failed and a passed unit in it.
TEST(CliContract, ProductionAnswersMatchTheirSchemas)
{
    QTemporaryDir dir;
    CliRunner cli;
    SchemaCheck check;
    // plant.cfg sits in the same directory as job.json, whose "config" and "report" give bare file
    // names.
    write(dir, "plant.cfg", "C001: 000A, 0064\r\n");
    const QString job = write(dir, "job.json", R"({"type": "WG-43", "config": "plant.cfg", "serial_range": [3000, 3999],
                                                   "bench": "bench-1", "report": "report.jsonl"})");
    const QString database = dir.filePath("production.sqlite");
    const QStringList jobArgs{"job", job, "--json", "--database", database};
    QStringList lines;
    {
        // With this fault the job's unit fails, so the job exits 1. It still prints one JSON line,
        // which is kept for the report comparison.
        Wgsim failing({"--type", "WG-43", "--address", "1", "--fault", "exception@0x03"});
        ASSERT_FALSE(failing.port().isEmpty());
        const CliRun r = cli.run(failing.link() + jobArgs);
        EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
        check.add("job", "failed unit", r);
        lines << r.out.trimmed();
    }
    // The second job writes to the same database, so it then holds the failed unit and this passed
    // one.
    const CliRun passed = cli.run(QStringList{"--simulate", "WG-43"} + jobArgs);
    EXPECT_EQ(passed.exitCode, 0) << passed.err.toStdString();
    check.add("job", "passed unit", passed);
    lines << passed.out.trimmed();
    EXPECT_EQ(passed.json().object().value("module_type").toString(), QStringLiteral("WG-43"));
    EXPECT_EQ(passed.json().object().value("module_name").toString(), QStringLiteral("WG-43"));

    QFile report(dir.filePath("report.jsonl"));
    ASSERT_TRUE(report.open(QIODevice::ReadOnly));
    // The report file has to hold exactly the two printed lines, in the order the jobs ran.
    EXPECT_EQ(QString::fromUtf8(report.readAll()).trimmed().split('\n'), lines);

    const QStringList db{"--database", database};
    const CliRun units = cli.run(QStringList{"units", "--json"} + db);
    EXPECT_EQ(units.json().object().value("units").toArray().size(), 2) << units.out.toStdString();
    check.add("units", "units", units);
    // No unit has the result "running", which checks the schema of an empty list.
    check.add("units", "no units", cli.run(QStringList{"units", "--json", "--result", "running"} + db));
    // The serials come from the job's range, zero-padded to eight digits: the failed unit took
    // 3000 and the passed one 3001.
    check.add("unit", "failed unit's history", cli.run(QStringList{"unit", "00003000", "--json"} + db));
    check.add("unit", "passed unit's history", cli.run(QStringList{"unit", "00003001", "--json"} + db));
    check.add("serials", "serials", cli.run(QStringList{"serials", "--json"} + db));
    check.validate(dir);
}

TEST(CliContract, ControlCharactersAreEscapedByTheJsonWriterOnly)
{
    Wgsim sim({"--type", "WG-43", "--address", "1", "--app-name", QStringLiteral("P\u0001\u001Bx")});
    ASSERT_FALSE(sim.port().isEmpty());
    CliRunner cli;
    const CliRun json = cli.run(sim.link() + QStringList{"identify", "--json"});
    ASSERT_EQ(json.exitCode, 0) << json.err.toStdString();
    // The JSON writer escapes the 0x01 and ESC characters without any \x form, and the parsed
    // value gives back the exact characters.
    EXPECT_FALSE(json.out.contains("\\x")) << json.out.toStdString();
    EXPECT_EQ(json.json().object().value("user_application_name").toString(), QStringLiteral("P\u0001\u001Bx"));
    // The text stays safe for a terminal.
    const CliRun text = cli.run(sim.link() + QStringList{"identify"});
    // Plain text shows each control character as \x followed by two lower-case hex digits.
    EXPECT_TRUE(text.out.contains("P\\x01\\x1bx")) << text.out.toStdString();
}

TEST(CliContract, EachCommandRefusesAnOptionItDoesNotTakeAndHasItsOwnHelp)
{
    CliRunner cli;
    const CliRun help = cli.run({"--help"});
    ASSERT_EQ(help.exitCode, 0);
    QStringList commands;
    // Command names are help lines that start with two spaces and a lower-case word. The floor of
    // 20 makes a changed help layout fail the test instead of letting the loop run over nothing.
    static const QRegularExpression line(QStringLiteral("^  ([a-z][a-z-]*)"));
    for (const QString &l : help.out.split('\n'))
        if (const auto m = line.match(l); m.hasMatch())
            commands << m.captured(1);
    ASSERT_GE(commands.size(), 20) << help.out.toStdString();
    for (const QString &c : commands) {
        SCOPED_TRACE(c.toStdString());
        const CliRun refused = cli.run({c, "--no-such-option"});
        EXPECT_EQ(refused.exitCode, 2);
        // The option is named without its dashes.
        EXPECT_TRUE(refused.err.contains("Unknown option 'no-such-option'")) << refused.err.toStdString();
        const CliRun own = cli.run({c, "--help"});
        EXPECT_EQ(own.exitCode, 0);
        EXPECT_TRUE(own.out.startsWith("Usage: wgconf-cli ")) << own.out.toStdString();
        EXPECT_TRUE(own.out.contains("\nExample:\n  wgconf-cli ")) << own.out.toStdString();
    }
    // What the command does not take, even when another command does.
    struct Case {
        QStringList args;
        const char *message;
    };
    // Each case gives a command an option it does not take, such as -o, which identify refuses.
    const Case cases[] = {
        {{"--simulate", "WG-43", "identify", "-o", "x"}, "Unknown option 'o'"},
        {{"show-config", "a.cfg", "--type", "WG-43", "-p", "/dev/ttyUSB0"}, "Unknown option 'p'"},
        {{"--simulate", "WG-43", "reset", "--force"}, "Unknown option 'force'"},
    };
    for (const Case &c : cases) {
        const CliRun r = cli.run(c.args);
        EXPECT_EQ(r.exitCode, 2) << c.message;
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.message))) << r.err.toStdString();
    }
    const CliRun version = cli.run({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    // Matches "wgconf-cli MAJOR.MINOR", optionally followed by " (git HASH)", and exactly one
    // trailing newline.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^wgconf-cli \\d+\\.\\d+( \\(git [0-9a-f]+\\))?\n$")).match(version.out).hasMatch())
        << version.out.toStdString();
}

TEST(CliContract, ShortOptionsCombineAndADashReadsStandardInput)
{
    Wgsim sim({"--type", "WG-43", "--address", "5"});
    ASSERT_FALSE(sim.port().isEmpty());
    CliRunner cli;
    // "-va5" bundles -v with -a and its attached value, and "-p"+port attaches the port. "-vp"
    // takes the port from the next argument. Both forms have to reach address 5.
    for (const QStringList &args : {QStringList{"-va5", "-p" + sim.port(), "identify"},
                                    QStringList{"-a5", "-vp", sim.port(), "identify"}}) {
        const CliRun r = cli.run(args);
        EXPECT_EQ(r.exitCode, 0) << args.join(' ').toStdString() << r.err.toStdString();
        EXPECT_TRUE(r.out.contains(": WG-43\n")) << r.out.toStdString();   // address 5 only answers to -a5
    }

    const QString templ = QStringLiteral(WG_SOURCE_DIR "/templates/43.dcfg");
    QFile f(templ);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const CliRun fromFile = cli.run({"show-config", templ, "--type", "WG-43"});
    // Standard input is set after the file run. verify-config "-" below also reads standard input,
    // so it relies on this input still being set.
    cli.setStdin(f.readAll());
    const CliRun fromStdin = cli.run({"show-config", "-", "--type", "WG-43"});
    EXPECT_EQ(fromStdin.exitCode, 0) << fromStdin.err.toStdString();
    EXPECT_EQ(fromStdin.out, fromFile.out);
    const CliRun verify = cli.run({"-p", sim.port(), "-a", "5", "verify-config", "-"});
    // Only a usage error (exit 2) fails here; a mismatch reported with exit 1 is allowed.
    EXPECT_NE(verify.exitCode, 2) << verify.err.toStdString();
    EXPECT_TRUE(verify.out.contains("registers")) << verify.out.toStdString();
}

TEST(CliContract, CommandsReadTheSettingsOnlyAndTakeOverTheOldFileOnce)
{
    Wgsim sim({"--type", "WG-43", "--address", "7"});
    ASSERT_FALSE(sim.port().isEmpty());
    CliRunner cli;
    const QDir config(cli.home() + "/config");
    // Nothing saved yet: a read-only command saves no defaults.
    EXPECT_EQ(cli.run(QStringList{"-p", sim.port(), "-a", "7", "identify"}).exitCode, 0);
    EXPECT_FALSE(config.exists("wgconf/wgconf.conf"));

    // The settings file of earlier versions: its port and address are used, and it moves.
    ASSERT_TRUE(QDir().mkpath(config.filePath("Velmar")));
    // The old file is the only source of a port and address here, so identify without -p and -a
    // succeeds only if it reads ComPort and RTU from it.
    QFile old(config.filePath("Velmar/Zozevezuroda_ZU.conf"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write(QStringLiteral("[General]\nComPort=%1\nRTU=7\n").arg(sim.port()).toUtf8());
    old.close();
    const CliRun r = cli.run({"identify"});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(config.exists("wgconf/wgconf.conf"));
    EXPECT_FALSE(config.exists("Velmar/Zozevezuroda_ZU.conf"));
    QFile moved(config.filePath("wgconf/wgconf.conf"));
    ASSERT_TRUE(moved.open(QIODevice::ReadOnly));
    // The moved file has to be byte-for-byte the old one.
    EXPECT_EQ(moved.readAll(), QStringLiteral("[General]\nComPort=%1\nRTU=7\n").arg(sim.port()).toUtf8());
}
