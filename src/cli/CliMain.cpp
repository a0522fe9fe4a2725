#include "CliCommand.h"
#include "CliOutput.h"
#include "CliSession.h"

#include "service/Log.h"
#include "service/RegStore.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

QList<QCommandLineOption> globalOptions()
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
        {"simulate", "Talk to an in-process simulated module of TYPE (WG-43, WG-01, ...) instead of a port.", "TYPE"},
        {{"v", "verbose"}, "Detailed exchange log on stderr."},
        {{"h", "help"}, "Show this help."},
    };
}

QString helpText()
{
    QString t = QStringLiteral("Usage: wgconf-cli [link options] COMMAND [arguments]\n\nCommands:\n");
    for (const CliCommandInfo &c : CliRegistry::all())
        t += QStringLiteral("  %1\n      %2\n").arg(c.synopsis, c.description);
    t += QStringLiteral(
        "\nLink options (defaults: the saved link settings, as the window uses them):\n"
        "  -p, --port PORT        serial port or tcp://host:port\n"
        "  -a, --address N        module address (RTU)\n"
        "  -b, --baud RATE        baud rate\n"
        "  --parity P             none|odd|even|mark|space\n"
        "  --data-bits N          data bits\n"
        "  --stop-bits S          1|1.5|2\n"
        "  --timeout MS           answer wait\n"
        "  --retries-read N       attempts per read\n"
        "  --retries-write N      attempts per write\n"
        "  --simulate TYPE        in-process simulated module on a pseudo-terminal\n"
        "  -v, --verbose          detailed exchange log on stderr\n"
        "\nExit codes: 0 success, 1 no answer or the operation failed, 2 bad usage or a bad input file.\n");
    return t;
}

// The port and address a failure is logged with: the saved settings overridden by the options.
void nameLinkForLog(const QCommandLineParser &parser)
{
    TPortProperties p;
    ReadPortFromReg(p);
    QString ignored;
    applyLinkOptions(parser, p, &ignored);
    if (parser.isSet(QStringLiteral("simulate")))
        p.ComPort = QStringLiteral("--simulate ") + parser.value(QStringLiteral("simulate"));
    setCliLogLink(p.ComPort, p.RTU);
}

int runCli(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOptions(globalOptions());
    QStringList seen;
    for (const CliCommandInfo &c : CliRegistry::all()) {
        for (const CliOptionInfo &o : c.options) {
            if (seen.contains(o.names.first()))
                continue; // the same option shared by several commands
            seen << o.names.first();
            parser.addOption(QCommandLineOption(o.names, o.description, o.valueName));
        }
    }
    if (!parser.parse(arguments)) {
        err << "wgconf-cli: " << parser.errorText() << "\n" << helpText();
        return kExitUsage;
    }
    const QStringList pos = parser.positionalArguments();
    if (parser.isSet(QStringLiteral("help")) || pos.isEmpty()) {
        (pos.isEmpty() && !parser.isSet(QStringLiteral("help")) ? err : out) << helpText();
        return parser.isSet(QStringLiteral("help")) ? kExitOk : kExitUsage;
    }
    const CliCommandInfo *cmd = CliRegistry::find(pos.first());
    if (!cmd) {
        err << "wgconf-cli: unknown command '" << escapeControls(pos.first()) << "'\n" << helpText();
        return kExitUsage;
    }
    // --simulate replaces the port: both at once is a slip, not a choice.
    if (parser.isSet(QStringLiteral("simulate")) && parser.isSet(QStringLiteral("port"))) {
        err << "wgconf-cli: --simulate and -p/--port exclude each other\n";
        return kExitUsage;
    }

    const bool verbose = parser.isSet(QStringLiteral("verbose"));
    LogHub::setDetailed(verbose);
    // The log lines of the exchange reach stderr only with -v; the daily file gets them anyway.
    // Lines come from both threads: stdio, not the QTextStream, is safe to share.
    if (verbose)
        QObject::connect(&LogHub::instance(), &LogHub::screenLine, &LogHub::instance(),
                         [](const QString &line) {
                             std::fprintf(stderr, "%s\n", line.toUtf8().constData());
                             std::fflush(stderr);
                         }, Qt::DirectConnection);

    std::unique_ptr<CliSession> session;
    int sessionExit = kExitOk;
    CliContext ctx{parser, pos.mid(1), out, err, {}};
    ctx.command = cmd;
    ctx.session = [&]() -> CliSession * {
        if (session)
            return session.get();
        QString why;
        int code = kExitOk;
        nameLinkForLog(parser);
        err.flush();
        auto s = CliSession::open(parser, &why, &code);
        if (!s) {
            err << "wgconf-cli: " << why << "\n";
            err.flush();
            sessionExit = code;
            return nullptr;
        }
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
    session.reset();
    out.flush();
    err.flush();
    return rc;
}

} // namespace

int wgcliMain(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    int rc = kExitFailed;
    {
        CliTextFilter outFilter(out);
        CliTextFilter errFilter(err, [](const QString &line) {
            static const QString prefix = QStringLiteral("wgconf-cli: ");
            if (line.startsWith(prefix))
                logCliFailure(line.mid(prefix.size()));
        });
        QTextStream fout(&outFilter);
        QTextStream ferr(&errFilter);
        rc = runCli(arguments, fout, ferr);
        fout.flush();
        ferr.flush();
    }
    out.flush();
    err.flush();
    return rc;
}
