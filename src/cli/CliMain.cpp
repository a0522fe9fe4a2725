/*
 * Runs one wgconf-cli invocation. wgcliMain makes the settings store read-only and wraps stdout
 * and stderr in filters that note whether stdout carried an answer and log each "wgconf-cli: "
 * line, keeping the first. runCli finds the command word before parsing, because the option set
 * depends on it. It then handles --version and --help, copies standard input to a temporary file
 * where "-" is given, and runs the command with a context whose link opens lazily. With --json it
 * prints either an outcome object built from the captured text, or an error object when the
 * command failed without answering on stdout.
 */
#include "CliCommand.h"
#include "CliOutput.h"
#include "CliSession.h"

#include "service/Log.h"
#include "service/RegStore.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

// Every option here takes a value, which findCommand relies on to skip the word after one;
// --simulate exists only in simulator builds.
QList<QCommandLineOption> linkOptions()
{
    return {
        {{"p", "port"}, "Serial port (COM3, /dev/ttyUSB0) or tcp://host:port.", "PORT"},
        {{"a", "address"}, "Modbus address of the module (RTU), 0..255.", "N"},
        {{"b", "baud"}, "Baud rate (one of 115200 ... 75).", "RATE"},
        {"parity", "none|odd|even|mark|space.", "P"},
        {"data-bits", "Data bits (5..8).", "N"},
        {"stop-bits", "1|1.5|2.", "S"},
        {"timeout", "Answer wait in ms (ReadTotalTimeoutConstant).", "MS"},
        {"retries-read", "Attempts per read transaction.", "N"},
        {"retries-write", "Attempts per write transaction.", "N"},
#ifdef WGCONF_WITH_SIMULATOR
        {"simulate", "Talk to an in-process simulated module of TYPE (WG-43, WG-01, ...) instead of a port.", "TYPE"},
#endif
    };
}

QList<QCommandLineOption> commonOptions()
{
    return {
        {{"v", "verbose"}, "Detailed exchange log on stderr."},
        {{"h", "help"}, "Show this help."},
        {"version", "Show the version."},
    };
}

// Hand-written: an option added to linkOptions does not appear here by itself.
QString linkHelp()
{
    QString t = QStringLiteral(
        "  -p, --port PORT        serial port or tcp://host:port\n"
        "  -a, --address N        module address (RTU)\n"
        "  -b, --baud RATE        baud rate\n"
        "  --parity P             none|odd|even|mark|space\n"
        "  --data-bits N          data bits\n"
        "  --stop-bits S          1|1.5|2\n"
        "  --timeout MS           answer wait\n"
        "  --retries-read N       attempts per read\n"
        "  --retries-write N      attempts per write\n");
#ifdef WGCONF_WITH_SIMULATOR
    t += QStringLiteral("  --simulate TYPE        in-process simulated module on a pseudo-terminal\n");
#endif
    return t;
}

QString helpText()
{
    QString t = QStringLiteral("Usage: wgconf-cli [link options] COMMAND [arguments]\n\nCommands:\n");
    // Commands appear in registration order.
    for (const CliCommandInfo &c : CliRegistry::all())
        t += QStringLiteral("  %1\n      %2\n").arg(c.synopsis, c.description);
    t += QStringLiteral("\nLink options (defaults: the saved link settings, as the window uses them):\n") + linkHelp();
    t += QStringLiteral(
        "  -v, --verbose          detailed exchange log on stderr\n"
        "  --version              show the version\n"
        "\n`wgconf-cli COMMAND --help` shows a command's options and an example. A FILE argument of - is read from\n"
        "standard input; -o - writes to standard output.\n"
        "\nExit codes: 0 success, 1 no answer or the operation failed, 2 bad usage or a bad input file.\n");
    return t;
}

QString optionHelpLine(const QStringList &names, const QString &valueName, const QString &description)
{
    QStringList forms;
    for (const QString &n : names)
        forms << (n.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + n;
    QString left = forms.join(QStringLiteral(", "));
    if (!valueName.isEmpty())
        left += QLatin1Char(' ') + valueName;
    // A field width of −22 left-aligns, e.g. "-o, --output FILE" padded to 22 columns; a longer
    // left part is not cut and just pushes the description right.
    return QStringLiteral("  %1 %2\n").arg(left, -22).arg(description);
}

QString commandHelp(const CliCommandInfo &c)
{
    // No-link commands show neither "[link options]" nor the link option list, and their fallback
    // example has no -p.
    const bool link = CliRegistry::usesLink(c.name);
    QString t = QStringLiteral("Usage: wgconf-cli %1%2\n\n%3\n\nOptions:\n")
                    .arg(link ? QStringLiteral("[link options] ") : QString(), c.synopsis, c.description);
    for (const CliOptionInfo &o : c.options)
        t += optionHelpLine(o.names, o.valueName, o.description);
    t += optionHelpLine({"v", "verbose"}, {}, QStringLiteral("detailed exchange log on stderr"));
    t += optionHelpLine({"h", "help"}, {}, QStringLiteral("show this help"));
    if (link)
        t += QStringLiteral("\nLink options (defaults: the saved link settings):\n") + linkHelp();
    QString example = CliRegistry::example(c.name);
    if (example.isEmpty())
        example = QStringLiteral("wgconf-cli ") + (link ? QStringLiteral("-p /dev/ttyUSB0 ") : QString()) + c.name;
    t += QStringLiteral("\nExample:\n  %1\n").arg(example);
    return t;
}

// The first word that is neither an option nor the value of a global option: the command.
qsizetype findCommand(const QStringList &arguments)
{
    // Holds names without dashes, so "--port" is checked as "port" and "-p" as "p".
    QStringList valued;   // global options that take a value, short and long
    for (const QCommandLineOption &o : linkOptions())
        valued << o.names();
    // Index 0 is the program name.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &a = arguments[i];
        // After "--" the next word is the command, or there is none (−1).
        if (a == QLatin1String("--"))
            return i + 1 < arguments.size() ? i + 1 : -1;
        if (a.startsWith(QLatin1String("--"))) {
            // "--port X" consumes X, "--port=X" does not; an unknown long option is taken to have
            // no value.
            if (!a.contains(QLatin1Char('=')) && valued.contains(a.mid(2)))
                ++i;
            continue;
        }
        if (a.startsWith(QLatin1Char('-')) && a.size() > 1) {
            // Short options combine (-vp PORT, -pPORT): a value-taking one ends the word.
            for (qsizetype k = 1; k < a.size(); ++k) {
                // "-vp PORT": v takes no value, p does and ends the word, so PORT is skipped; in
                // "-pPORT" the value is inside the word.
                if (valued.contains(a.mid(k, 1))) {
                    if (k + 1 == a.size())
                        ++i;
                    break;
                }
            }
            continue;
        }
        // A lone "-" also lands here and counts as the command word.
        return i;
    }
    return -1;
}

// The port and address a failure is logged with: the saved settings overridden by the options.
QString nameLinkForLog(const QCommandLineParser &parser)
{
    // Saved settings overridden by the options; any option errors are discarded here.
    TPortProperties p;
    ReadPortFromReg(p);
    QString ignored;
    applyLinkOptions(parser, p, &ignored);
    if (parser.isSet(QStringLiteral("simulate")))
        p.ComPort = QStringLiteral("--simulate ") + parser.value(QStringLiteral("simulate"));
    setCliLogLink(p.ComPort, p.RTU);
    return p.ComPort;
}

// Standard input as a file, for the readers that take a path: read once, kept for the whole run.
class StdinFile {
public:
    QString path(QString *why)
    {
        // Cached after the first success, so standard input is read only once however many
        // arguments name it.
        if (!m_path.isEmpty())
            return m_path;
        if (!m_dir.isValid()) {
            *why = m_dir.errorString();
            return {};
        }
        QFile in;
        if (!in.open(stdin, QIODevice::ReadOnly)) {
            *why = in.errorString();
            return {};
        }
        const QByteArray data = in.readAll();
        QFile f(m_dir.filePath(QStringLiteral("stdin")));
        // A short write counts as a failure too.
        if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size()) {
            *why = f.errorString();
            return {};
        }
        m_path = f.fileName();
        return m_path;
    }

private:
    // The directory and the copy inside it are removed when this object goes away, i.e. at the end
    // of runCli.
    QTemporaryDir m_dir;
    QString m_path;
};

// Options whose value names a file read by the command: "-" is standard input there too.
bool readsFile(const CliOptionInfo &o)
{
    // Only a value name of exactly "FILE" marks an input file; other value names keep "-" as
    // given.
    return o.valueName == QLatin1String("FILE") && !o.names.contains(QStringLiteral("o"))
           && !o.names.contains(QStringLiteral("output"));
}

// Shared by the stream filters in wgcliMain (firstMessage, printedOut) and runCli (wanted).
struct JsonErrorState {
    bool wanted = false;          // the command runs with --json
    QString firstMessage;         // the first "wgconf-cli: ..." line of this run
    bool printedOut = false;      // stdout carries the command's own answer
};

QString errorKindFor(const QString &set, int rc)
{
    // An explicit kind wins; otherwise exit 2 is "usage" and any other code "failed".
    if (!set.isEmpty())
        return set;
    return rc == kExitUsage ? QStringLiteral("usage") : QStringLiteral("failed");
}

void printJsonError(QTextStream &out, const QString &kind, const QString &message, const QString &port)
{
    QJsonObject e;
    e.insert(QStringLiteral("kind"), kind);
    e.insert(QStringLiteral("message"), message);
    // An empty port is written as JSON null.
    e.insert(QStringLiteral("port"), port.isEmpty() ? QJsonValue() : QJsonValue(port));
    QJsonObject o;
    o.insert(QStringLiteral("format"), 1);
    o.insert(QStringLiteral("error"), e);
    out << QJsonDocument(o).toJson(QJsonDocument::Compact) << "\n";
    out.flush();
}

int runCli(const QStringList &arguments, QTextStream &out, QTextStream &err, JsonErrorState &json,
           const std::function<void()> &rawOutput)
{
    const qsizetype at = findCommand(arguments);
    const CliCommandInfo *cmd = at >= 0 ? CliRegistry::find(arguments[at]) : nullptr;

    QCommandLineParser parser;
    // "-vp" is read as -v -p.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsCompactedShortOptions);
    parser.addOptions(commonOptions());
    // Without a command the link options stay accepted, so "wgconf-cli -p X" still reaches the
    // help text.
    const bool link = !cmd || CliRegistry::usesLink(cmd->name);
    if (link)
        parser.addOptions(linkOptions());
    if (cmd)
        for (const CliOptionInfo &o : cmd->options)
            parser.addOption(QCommandLineOption(o.names, o.description, o.valueName));

    // Every command takes --json: one without an answer of its own reports its outcome as
    // {"format": 1, "command": ..., "ok": true, "messages": [...]} (what it would have printed).
    bool ownJson = false;
    // ownJson: the command declares --json and prints its own JSON answer.
    if (cmd)
        for (const CliOptionInfo &o : cmd->options)
            ownJson = ownJson || o.names.contains(QStringLiteral("json"));
    if (cmd && !ownJson)
        parser.addOption(QCommandLineOption(QStringLiteral("json"), QStringLiteral("Print the outcome as JSON.")));
    // Matches the exact word "--json" anywhere in the raw arguments, even before parsing fails.
    json.wanted = cmd && arguments.contains(QStringLiteral("--json"));
    if (json.wanted)
        rawOutput();   // the JSON writer escapes what must be escaped; nothing else rewrites it

    if (!parser.parse(arguments)) {
        err << "wgconf-cli: " << parser.errorText() << "\n";
        if (cmd)
            err << "usage: wgconf-cli " << cmd->synopsis << "\n(wgconf-cli " << cmd->name << " --help lists its options)\n";
        else
            err << helpText();
        if (json.wanted)
            printJsonError(out, QStringLiteral("usage"), parser.errorText(), {});
        return kExitUsage;
    }
    // Checked before the command, so --version wins over any command.
    if (parser.isSet(QStringLiteral("version"))) {
        out << cliVersionText(QStringLiteral("wgconf-cli")) << "\n";
        return kExitOk;
    }
    QStringList pos = parser.positionalArguments();
    // A leftover positional word is an unknown command; with none, -h prints help to stdout (exit
    // 0), and otherwise help goes to stderr (exit 2).
    if (!cmd) {
        const bool help = parser.isSet(QStringLiteral("help"));
        if (!pos.isEmpty()) {
            err << "wgconf-cli: unknown command '" << escapeControls(pos.first()) << "'\n" << helpText();
            return kExitUsage;
        }
        (help ? out : err) << helpText();
        return help ? kExitOk : kExitUsage;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        out << commandHelp(*cmd);
        return kExitOk;
    }
    // Drops the command name so ctx.args holds only the command's own arguments.
    pos.removeFirst();   // the command's name
    // --simulate replaces the port: both at once is a slip, not a choice.
    if (link && parser.isSet(QStringLiteral("simulate")) && parser.isSet(QStringLiteral("port"))) {
        err << "wgconf-cli: --simulate and -p/--port exclude each other\n";
        if (json.wanted)
            printJsonError(out, QStringLiteral("usage"), QStringLiteral("--simulate and -p/--port exclude each other"), {});
        return kExitUsage;
    }

    const bool verbose = parser.isSet(QStringLiteral("verbose"));
    // Set on every run, so a -v from an earlier call in the same process does not linger.
    LogHub::setDetailed(verbose);
    // The log lines of the exchange reach stderr only with -v; the daily file gets them anyway.
    // Lines come from both threads: stdio, not the QTextStream, is safe to share.
    QMetaObject::Connection verboseLines;
    // A direct connection prints the line in whichever thread emits it; disconnected after the
    // command returns.
    if (verbose)
        verboseLines = QObject::connect(&LogHub::instance(), &LogHub::screenLine, &LogHub::instance(),
                                        [](const QString &line) {
                                            std::fprintf(stderr, "%s\n", line.toUtf8().constData());
                                            std::fflush(stderr);
                                        }, Qt::DirectConnection);

    // "-" as a file to read: standard input (never for -o, where it is standard output).
    StdinFile stdinFile;
    // The link's name for JSON output: first from settings and options, then what the opened
    // session actually uses.
    QString port;
    std::unique_ptr<CliSession> session;
    // The code of a failed link open; it overrides what the command returns.
    int sessionExit = kExitOk;
    QString captured;
    QTextStream capture(&captured);
    // Only commands without their own JSON get their stdout captured for the outcome object.
    const bool outcomeJson = json.wanted && !ownJson;
    CliContext ctx{parser, pos, outcomeJson ? capture : out, err, {}, {}, {}, {}};
    // Names may repeat; isSet and value only test membership.
    for (const QString &name : parser.optionNames())
        ctx.defined << name;
    for (const QCommandLineOption &o : commonOptions())
        ctx.defined << o.names();
    if (link)
        for (const QCommandLineOption &o : linkOptions())
            ctx.defined << o.names();
    for (const CliOptionInfo &o : cmd->options)
        ctx.defined << o.names;
    // Hiding json makes ctx.isSet("json") false, so the command prints plain text into the
    // capture.
    if (!ownJson)
        ctx.defined.removeAll(QStringLiteral("json"));   // the command itself prints as without it
    ctx.command = cmd;
    // Standard input is needed for a positional "-" or for a FILE option whose value is "-".
    bool takesStdin = std::any_of(ctx.args.begin(), ctx.args.end(), [](const QString &a) { return a == QLatin1String("-"); });
    for (const CliOptionInfo &o : cmd->options)
        takesStdin = takesStdin || (readsFile(o) && parser.isSet(o.names.first()) && parser.value(o.names.first()) == QLatin1String("-"));
    if (takesStdin) {
        QString why;
        const QString path = stdinFile.path(&why);
        // An unreadable standard input is a bad file: exit 2 before the command runs.
        if (path.isEmpty()) {
            ctx.errorKind = QStringLiteral("bad_file");
            err << "wgconf-cli: standard input: " << why << "\n";
            return kExitUsage;
        }
        // Every positional "-" becomes the same copy; option values are mapped later by ctx.value
        // through stdinPath.
        for (QString &a : ctx.args)
            if (a == QLatin1String("-"))
                a = path;
        ctx.stdinPath = path;
    }
    // Named before any link opens, so a failure without a session still reports a port.
    if (link)
        port = nameLinkForLog(parser);
    // Opens at most once and caches; after a failed open, session stays empty and a later call
    // tries again. The error kind is "usage" for exit 2 and "port" otherwise.
    ctx.session = [&]() -> CliSession * {
        if (session)
            return session.get();
        QString why;
        int code = kExitOk;
        // Pending stderr text is written before anything the open prints.
        err.flush();
        auto s = CliSession::open(parser, &why, &code);
        if (!s) {
            ctx.errorKind = code == kExitUsage ? QStringLiteral("usage") : QStringLiteral("port");
            err << "wgconf-cli: " << why << "\n";
            err.flush();
            sessionExit = code;
            return nullptr;
        }
        port = s->properties().ComPort;
        session = std::move(s);
        return session.get();
    };
    int rc = kExitFailed;
    try {
        rc = cmd->run(ctx);
        if (sessionExit != kExitOk)
            rc = sessionExit; // the link could not be opened: bad option (2) or no port (1)
    } catch (const std::exception &e) {
        err << "wgconf-cli: " << QString::fromUtf8(e.what()) << "\n";
        rc = kExitFailed;
    }
    // The session closes before the verbose hook is removed, so lines logged while closing still
    // reach stderr with -v.
    session.reset();
    QObject::disconnect(verboseLines);
    // Success for a command without its own JSON: captured text "Written.\n" becomes "messages":
    // ["Written."], with the trailing empty line dropped; "port" is added only for link commands.
    if (outcomeJson && rc == kExitOk) {
        capture.flush();
        QJsonObject o;
        o.insert(QStringLiteral("format"), 1);
        o.insert(QStringLiteral("command"), cmd->name);
        o.insert(QStringLiteral("ok"), true);
        if (link)
            o.insert(QStringLiteral("port"), port);
        QStringList lines = captured.split(QLatin1Char('\n'));
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        o.insert(QStringLiteral("messages"), QJsonArray::fromStringList(lines));
        out << QJsonDocument(o).toJson(QJsonDocument::Indented);
    }
    out.flush();
    err.flush();
    // No error object when stdout already carries the command's own answer.
    if (json.wanted && rc != kExitOk && !json.printedOut) {
        QString kind = ctx.errorKind;
        // "FILE: ..." or "FILE:LINE: ...": the file given was refused.
        if (kind.isEmpty() && rc == kExitUsage)
            for (const QString &a : ctx.args)
                if (!a.isEmpty() && json.firstMessage.startsWith(a + QLatin1Char(':')))
                    kind = QStringLiteral("bad_file");
        QString message = json.firstMessage;
        // With no "wgconf-cli: " line, the last captured line is the message; an empty capture
        // gives an empty message.
        if (message.isEmpty()) {   // a result printed as text (verify-config's count of differences)
            const QStringList lines = captured.trimmed().split(QLatin1Char('\n'));
            message = lines.last();
        }
        printJsonError(out, errorKindFor(kind, rc), message, link ? port : QString());
    }
    return rc;
}

} // namespace

int wgcliMain(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    int rc = kExitFailed;
    // Reading the saved link settings never writes them: no command of the CLI changes settings.
    regstore::setReadOnly(true);
    {
        // The filters and filtered streams live only in this block, which ends before read-only
        // mode is lifted and the outer streams are flushed.
        JsonErrorState json;
        // Any text the filter hands to this callback marks stdout as carrying the command's
        // answer.
        CliTextFilter outFilter(out, [&json](const QString &) { json.printedOut = true; });
        // Every prefixed error line is logged as a CLI failure; only the first becomes the JSON
        // message.
        CliTextFilter errFilter(err, [&json](const QString &line) {
            static const QString prefix = QStringLiteral("wgconf-cli: ");
            if (line.startsWith(prefix)) {
                logCliFailure(line.mid(prefix.size()));
                if (json.firstMessage.isEmpty())
                    json.firstMessage = line.mid(prefix.size());
            }
        });
        QTextStream fout(&outFilter);
        QTextStream ferr(&errFilter);
        // The callback lets runCli switch stdout to raw as soon as it sees --json.
        rc = runCli(arguments, fout, ferr, json, [&outFilter] { outFilter.setRaw(true); });
        fout.flush();
        ferr.flush();
    }
    // Lifted after the run so other code in the same process, such as the tests, can write
    // settings again.
    regstore::setReadOnly(false);
    out.flush();
    err.flush();
    return rc;
}
