#pragma once
// wgconf-cli commands: each lives in its own cmd_*.cpp and registers itself with WG_CLI_COMMAND.
//
//   static int runFoo(CliContext &ctx) { ... return kExitOk; }
//   WG_CLI_COMMAND(foo, "foo FILE [--json]", "What foo does", runFoo,
//                  {{"json"}, "Print JSON"}, {{"o", "output"}, "Write to FILE", "FILE"})
//
// Each command has its own parser: the global options (-v, -h, --version), the link options (-p, -a,
// -b, --parity, ..., --simulate) unless the command is marked WG_CLI_NO_LINK, and the options it
// declares; anything else is refused (exit 2). `wgconf-cli COMMAND --help` prints the synopsis,
// description, options and the example given with WG_CLI_EXAMPLE:
//
//   WG_CLI_EXAMPLE(foo, "wgconf-cli -p /dev/ttyUSB0 foo data.cfg --json")
//   WG_CLI_NO_LINK(foo)          // a command that never talks to a module
//
// With --json (a command that declares it), a failure is one object on stdout:
// {"format": 1, "error": {"kind": ..., "message": ..., "port": ...}}; set ctx.errorKind where the kind
// is known ("usage", "bad_file", "port", "offline", "unidentified", "failed").

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <functional>
#include <memory>

inline constexpr int kExitOk = 0;        // success
inline constexpr int kExitFailed = 1;    // the module did not answer, or the operation failed
inline constexpr int kExitUsage = 2;     // bad usage or a bad input file

class CliSession;

struct CliContext {
    QCommandLineParser &parser;
    QStringList args;                     // positional arguments after the command name
    QTextStream &out;                     // stdout (UTF-8)
    QTextStream &err;                     // stderr (UTF-8)
    std::function<CliSession *()> session; // opens the link on first use (nullptr + message on failure)

    // Options the command does not take read as unset (never a parser warning).
    bool isSet(const QString &name) const { return defined.contains(name) && parser.isSet(name); }
    // A file option given as "-" reads standard input (copied to stdinPath once); -o - stays standard output.
    QString value(const QString &name) const
    {
        if (!defined.contains(name))
            return {};
        const QString v = parser.value(name);
        const bool output = name == QLatin1String("o") || name == QLatin1String("output");
        return v == QLatin1String("-") && !output && !stdinPath.isEmpty() ? stdinPath : v;
    }
    QString stdinPath;                    // standard input kept as a file, when an argument is "-"
    QStringList defined;                  // every option name this command's parser knows
    QString errorKind;                    // what kind of failure this run ended in (JSON error objects)
    int usageError(const QString &message);  // prints "wgconf-cli: <message>" and the command's synopsis
    // The link with the module answering; nullptr (message printed) when the port did not open
    // or the module is offline — the command then exits with kExitFailed.
    CliSession *onlineSession();
    const struct CliCommandInfo *command = nullptr;
};

struct CliOptionInfo {
    CliOptionInfo(QStringList n, QString d, QString v = QString())
        : names(std::move(n)), description(std::move(d)), valueName(std::move(v)) {}
    QStringList names;    // e.g. {"o", "output"}
    QString description;
    QString valueName;    // empty: a flag
};

struct CliCommandInfo {
    QString name;
    QString synopsis;
    QString description;
    QList<CliOptionInfo> options;
    std::function<int(CliContext &)> run;
};

class CliRegistry {
public:
    static void add(CliCommandInfo info);
    static const QList<CliCommandInfo> &all();
    static const CliCommandInfo *find(const QString &name);
    // Registered apart from the command (any order of static initialisation): looked up by name.
    static void setExample(const QString &command, const QString &example);
    static QString example(const QString &command);
    static void setNoLink(const QString &command);
    static bool usesLink(const QString &command);
};

struct CliRegistrar {
    explicit CliRegistrar(CliCommandInfo info) { CliRegistry::add(std::move(info)); }
};
struct CliDetailRegistrar {
    CliDetailRegistrar(const char *command, const char *example)
    {
        QString name = QString::fromUtf8(command).replace(QLatin1Char('_'), QLatin1Char('-'));
        if (example)
            CliRegistry::setExample(name, QString::fromUtf8(example));
        else
            CliRegistry::setNoLink(name);
    }
};

#define WG_CLI_CONCAT_(a, b) a##b
#define WG_CLI_CONCAT(a, b) WG_CLI_CONCAT_(a, b)
// The command name is the identifier with '_' shown as '-' (read_config -> read-config).
#define WG_CLI_COMMAND(name, synopsis, description, fn, ...)                                                       \
    static const CliRegistrar WG_CLI_CONCAT(wgCliRegistrar_, __LINE__)(                                            \
        CliCommandInfo{QStringLiteral(#name).replace(QLatin1Char('_'), QLatin1Char('-')), QStringLiteral(synopsis), \
                       QStringLiteral(description), QList<CliOptionInfo>{__VA_ARGS__}, fn});

#define WG_CLI_EXAMPLE(name, example)                                                                            \
    static const CliDetailRegistrar WG_CLI_CONCAT(wgCliExample_, __LINE__)(#name, example);
#define WG_CLI_NO_LINK(name) static const CliDetailRegistrar WG_CLI_CONCAT(wgCliNoLink_, __LINE__)(#name, nullptr);

// Progress on stderr for long transfers, only when stderr is a terminal: "  42% (осталось ~12 с)".
class CliProgress {
public:
    explicit CliProgress(QTextStream &err);
    void update(double fraction);   // 0..1
    void finish();
private:
    QTextStream &m_err;
    bool m_tty;
    qint64 m_startMs;
    int m_lastPercent = -1;
};

// "wgconf-cli 0.1 (git 1a2b3c4d5e6f)": the project version, and the commit when built from a checkout.
QString cliVersionText(const QString &program);

// Entry point shared by the executable and the tests: returns the exit code.
int wgcliMain(const QStringList &arguments, QTextStream &out, QTextStream &err);
