/*
 * Keeps text from files and from the module away from the terminal's control codes, copies
 * complete error lines into the log with the current link appended, and writes -o output.
 * escapeControls serves both CliTextFilter, on the way to the terminal, and logCliFailure, on the
 * way to the log. Once setCliLogLink has named the link, each later failure line carries it.
 */
#include "CliOutput.h"

#include "CliCommand.h"
#include "service/Log.h"
#include "service/OutputFile.h"

#include <QFileInfo>
#include <QMutex>

namespace {
QMutex g_logMutex;
QString g_logLink;

// Tab and line feed pass so layout survives; carriage return, escape, the other C0 codes, DEL and
// C1 (0x80 to 0x9F) are escaped.
bool isControl(char16_t u) { return (u < 0x20 && u != u'\t' && u != u'\n') || (u >= 0x7F && u < 0xA0); }
} // namespace

QString escapeControls(const QString &text)
{
    // Fast path: scans to the first control character and returns the input unchanged when there
    // is none.
    qsizetype i = 0;
    while (i < text.size() && !isControl(text[i].unicode()))
        ++i;
    if (i == text.size())
        return text;
    QString out = text.left(i);
    for (; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        if (isControl(u))
            out += QStringLiteral("\\x%1").arg(unsigned(u), 2, 16, QLatin1Char('0'));
        else
            out += text[i];
    }
    return out;
}

CliTextFilter::CliTextFilter(QTextStream &target, std::function<void(const QString &)> onLine)
    : m_target(target), m_onLine(std::move(onLine))
{
    open(QIODevice::WriteOnly);
}

CliTextFilter::~CliTextFilter()
{
    // A last line with no trailing newline is still reported here.
    if (m_onLine && !m_line.isEmpty())
        m_onLine(m_line);
    m_target.flush();
}

qint64 CliTextFilter::writeData(const char *data, qint64 len)
{
    // The decoder keeps state between calls, so a UTF-8 sequence split across two writes is
    // decoded whole on the second one.
    const QString text = m_decoder.decode(QByteArrayView(data, len));
    m_target << (m_raw ? text : escapeControls(text));
    m_target.flush();
    // Lines go to onLine unescaped, because logCliFailure escapes them itself. Text after the last
    // newline waits in m_line for the next write or for the destructor.
    if (m_onLine) {
        qsizetype start = 0;
        for (qsizetype nl = text.indexOf(QLatin1Char('\n')); nl >= 0; nl = text.indexOf(QLatin1Char('\n'), start)) {
            m_line += text.mid(start, nl - start);
            m_onLine(m_line);
            m_line.clear();
            start = nl + 1;
        }
        m_line += text.mid(start);
    }
    return len;
}

void setCliLogLink(const QString &port, int address)
{
    QMutexLocker lock(&g_logMutex);
    g_logLink = QStringLiteral(" (%1, адрес %2)").arg(port).arg(address);
}

void logCliFailure(const QString &line)
{
    QString link;
    {
        // The link is copied under the lock and AddLog runs after the lock is released. Before
        // setCliLogLink the link is empty, so the line is logged alone.
        QMutexLocker lock(&g_logMutex);
        link = g_logLink;
    }
    AddLog(escapeControls(line) + link);
}

QString cliOutputPath(const QString &value)
{
    return IsStdoutName(value) ? value : QFileInfo(value).absoluteFilePath();
}

int writeCliOutput(CliContext &ctx, const QString &path, const QByteArray &data)
{
    // Pending standard output is flushed first so that, when the path is '-', the data cannot
    // overtake text already printed.
    ctx.out.flush();
    QString why;
    if (WriteOutputFile(path, data, &why))
        return kExitOk;
    ctx.err << "wgconf-cli: " << (IsStdoutName(path) ? QStringLiteral("standard output") : path) << ": " << why
            << "\n";
    ctx.err.flush();
    return kExitFailed;
}
