/*
 * Keeps the command registry, the example and no-link tables in function-local statics, so
 * registrars running in any file's static initialisation reach storage built on first use. Lookups
 * are by name, and example and no-link entries are stored apart from the command. Also prints
 * usage errors and draws the progress line on a terminal.
 */
#include "CliCommand.h"

#include "service/Version.h"

#include <QDateTime>
#include <QHash>
#include <QSet>

#include <cstdio>
#ifdef Q_OS_WIN
#include <io.h>
#define wg_isatty _isatty
#define wg_fileno _fileno
#else
#include <unistd.h>
#define wg_isatty isatty
#define wg_fileno fileno
#endif

namespace {
QList<CliCommandInfo> &registry()
{
    static QList<CliCommandInfo> list;
    return list;
}
QHash<QString, QString> &examples()
{
    static QHash<QString, QString> map;
    return map;
}
QSet<QString> &noLink()
{
    static QSet<QString> set;
    return set;
}
} // namespace

void CliRegistry::setExample(const QString &command, const QString &example) { examples().insert(command, example); }
QString CliRegistry::example(const QString &command) { return examples().value(command); }
void CliRegistry::setNoLink(const QString &command) { noLink().insert(command); }
bool CliRegistry::usesLink(const QString &command) { return !noLink().contains(command); }

QString cliVersionText(const QString &program) { return program + QLatin1Char(' ') + wgversion::text(); }

void CliRegistry::add(CliCommandInfo info) { registry().append(std::move(info)); }
const QList<CliCommandInfo> &CliRegistry::all() { return registry(); }

// Linear scan in registration order: with a duplicate name the first one wins.
const CliCommandInfo *CliRegistry::find(const QString &name)
{
    for (const CliCommandInfo &c : registry())
        if (c.name == name)
            return &c;
    return nullptr;
}

// Returns kExitUsage so a command can end with `return ctx.usageError(...)`.
int CliContext::usageError(const QString &message)
{
    err << "wgconf-cli: " << message << "\n";
    if (command)
        err << "usage: wgconf-cli " << command->synopsis << "\n";
    err.flush();
    return kExitUsage;
}

CliProgress::CliProgress(QTextStream &err)
    : m_err(err), m_tty(wg_isatty(wg_fileno(stderr))), m_startMs(QDateTime::currentMSecsSinceEpoch())
{
}

void CliProgress::update(double fraction)
{
    if (!m_tty)
        return;
    // Clamped and truncated: 0.427 gives 42. A call at the same percent prints nothing.
    const int percent = int(qBound(0.0, fraction, 1.0) * 100.0);
    if (percent == m_lastPercent)
        return;
    m_lastPercent = percent;
    const qint64 elapsed = QDateTime::currentMSecsSinceEpoch() - m_startMs;
    QString left;
    // Remaining time is elapsed·(1−f)/f: 10 s at 0.25 gives 30 s. It is skipped below 2 %, where
    // the estimate swings wildly.
    if (fraction > 0.02)
        left = QStringLiteral(" (осталось ~%1 с)").arg(qRound64(elapsed * (1.0 - fraction) / fraction / 1000.0));
    // Straight to stderr: the carriage return is ours, not outside text to escape.
    m_err.flush();
    // Width 3 keeps the percent aligned, and the trailing spaces cover leftovers of a longer
    // previous line.
    const QString line = QStringLiteral("\r%1%").arg(percent, 3) + left + QStringLiteral("    ");
    std::fputs(line.toUtf8().constData(), stderr);
    std::fflush(stderr);
}

void CliProgress::finish()
{
    // Wipes only a line that was drawn; 40 spaces cover it.
    if (m_tty && m_lastPercent >= 0) {
        m_err.flush();
        std::fputs(("\r" + QString(40, QLatin1Char(' ')) + "\r").toUtf8().constData(), stderr);
        std::fflush(stderr);
    }
}
