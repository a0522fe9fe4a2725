#pragma once
// wgconf-cli commands: each lives in its own cmd_*.cpp and registers itself with WG_CLI_COMMAND.
//
//   static int runFoo(CliContext &ctx) { ... return kExitOk; }
//   WG_CLI_COMMAND(foo, "foo FILE [--json]", "What foo does", runFoo,
//                  {{"json"}, "Print JSON"}, {{"o", "output"}, "Write to FILE", "FILE"})
//
// Global link options (-p, -a, -b, --parity, ..., --simulate, -v) are parsed by main for every command;
// a command declares only its own options.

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

    bool isSet(const QString &name) const { return parser.isSet(name); }
    QString value(const QString &name) const { return parser.value(name); }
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
};

struct CliRegistrar {
    explicit CliRegistrar(CliCommandInfo info) { CliRegistry::add(std::move(info)); }
};

#define WG_CLI_CONCAT_(a, b) a##b
#define WG_CLI_CONCAT(a, b) WG_CLI_CONCAT_(a, b)
// The command name is the identifier with '_' shown as '-' (read_config -> read-config).
#define WG_CLI_COMMAND(name, synopsis, description, fn, ...)                                                       \
    static const CliRegistrar WG_CLI_CONCAT(wgCliRegistrar_, __LINE__)(                                            \
        CliCommandInfo{QStringLiteral(#name).replace(QLatin1Char('_'), QLatin1Char('-')), QStringLiteral(synopsis), \
                       QStringLiteral(description), QList<CliOptionInfo>{__VA_ARGS__}, fn});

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

// Entry point shared by the executable and the tests: returns the exit code.
int wgcliMain(const QStringList &arguments, QTextStream &out, QTextStream &err);
