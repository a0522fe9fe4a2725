#pragma once
#include <QDateTime>
#include <QObject>
#include <QString>

#include <functional>

// The event log: one line on screen (through LogHub::screenLine, connect it queued in
// the window) and one line in the daily file "Log/yyyy_mm_dd.log" (code page 1251):
//   dd.mm.yyyy hh:nn:ss.zzz <counter, >=4 hex digits> <thread id> <text>\n
void AddLog(const QString &text);

// Logs "message\n[location]"; with raise, throws WgError with the same text. Call it through
// the two names below, which say which of the two a call site means.
void ReportError(const QString &message, const QString &location, bool raise);
// Logged only: the handler goes on (exchange routines, appliers that report and continue).
inline void logError(const QString &message, const QString &location) { ReportError(message, location, false); }
// Logged, then raised as WgError to the handler that shows the error box.
[[noreturn]] void raiseError(const QString &message, const QString &location);

class LogHub : public QObject {
    Q_OBJECT
public:
    static LogHub &instance();

    // The "Детализированный" item: exchange diagnostics are logged only while it is on.
    static bool detailed();
    static void setDetailed(bool on);

    // Directory that holds "Log/" (default: wgpaths::dataDir()).
    static void setBaseDirectory(const QString &dir);
    static QString baseDirectory();
    // Clock used for the file name and file line (tests inject one to cross midnight).
    static void setClock(std::function<QDateTime()> clock);
    // Turns the file part off (benchmarks); on by default.
    static void setFileEnabled(bool on);
    static quint32 counter();

signals:
    // "hh:mm:ss text", emitted in call order from the calling thread.
    void screenLine(const QString &line);

private:
    LogHub() = default;
};
