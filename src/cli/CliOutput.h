#pragma once
// What wgconf-cli prints and writes: outside text made harmless for the terminal, failures
// kept in the day's log, output files written whole or not at all.
#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QStringDecoder>
#include <QTextStream>

#include <functional>

struct CliContext;

// Control characters (C0 except tab and line feed, DEL, C1) as "\xHH": text from a file or
// from the module must not drive the terminal.
QString escapeControls(const QString &text);

// A device in front of one of the program's streams: escapes control characters and hands
// every complete line to `onLine` (the error stream logs its failures that way).
class CliTextFilter : public QIODevice {
public:
    explicit CliTextFilter(QTextStream &target, std::function<void(const QString &)> onLine = {});
    ~CliTextFilter() override;
    bool isSequential() const override { return true; }
    // Raw: text passes unchanged (JSON output, whose writer escapes control characters itself).
    void setRaw(bool on) { m_raw = on; }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 len) override;

private:
    QTextStream &m_target;
    std::function<void(const QString &)> m_onLine;
    QStringDecoder m_decoder{QStringDecoder::Utf8};
    QString m_line;
    bool m_raw = false;
};

// Where the failures of this run are logged: "<line> (<port>, адрес <N>)" once a link is named.
void setCliLogLink(const QString &port, int address);
void logCliFailure(const QString &line);

// The -o value: "-" (standard output) stays, a relative name is the caller's working directory.
QString cliOutputPath(const QString &value);
// Writes an output file (WriteOutputFile); on failure prints and logs the reason: kExitFailed.
int writeCliOutput(CliContext &ctx, const QString &path, const QByteArray &data);
