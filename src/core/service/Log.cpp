#include "Log.h"

#include "Cp1251.h"
#include "Paths.h"
#include "WgError.h"

#include <QDir>
#include <QFile>
#include <QMutex>

#include <atomic>
#include <deque>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace {
QMutex g_mutex; // counter, screen line and the order of the file lines belong together
quint32 g_counter = 0;
std::atomic<bool> g_detailed{false};
std::atomic<bool> g_fileEnabled{true};
QString g_baseDir;
std::function<QDateTime()> g_clock;

qulonglong currentThreadNumber()
{
#ifdef Q_OS_WIN
    return GetCurrentThreadId();
#else
    return qulonglong(::syscall(SYS_gettid));
#endif
}

void appendToFile(const QString &dir, const QDateTime &now, const QByteArray &line)
{
    const QString logDir = dir + QStringLiteral("/Log");
    if (!QDir().mkpath(logDir))
        return;
    QFile f(logDir + QLatin1Char('/') + now.toString(QStringLiteral("yyyy_MM_dd")) + QStringLiteral(".log"));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
        return; // a file we cannot open is skipped; the screen still gets the line
    f.write(line);
}

// File lines wait here in counter order. Whoever gets the file lock appends everything pending,
// so no thread waits while another one writes to the disk (the exchange thread least of all).
struct PendingLine {
    QString dir;
    QDateTime when;
    QByteArray bytes;
};
std::deque<PendingLine> g_pending;   // under g_mutex
QMutex g_fileMutex;

void drainToFile()
{
    while (g_fileMutex.tryLock()) {
        for (;;) {
            PendingLine line;
            {
                QMutexLocker lock(&g_mutex);
                if (g_pending.empty())
                    break;
                line = std::move(g_pending.front());
                g_pending.pop_front();
            }
            appendToFile(line.dir, line.when, line.bytes);
        }
        g_fileMutex.unlock();
        // A line queued while the lock was being given up has nobody to write it but us.
        QMutexLocker lock(&g_mutex);
        if (g_pending.empty())
            return;
    }
}
} // namespace

LogHub &LogHub::instance()
{
    static LogHub hub;
    return hub;
}

bool LogHub::detailed() { return g_detailed.load(std::memory_order_relaxed); }
void LogHub::setDetailed(bool on) { g_detailed.store(on, std::memory_order_relaxed); }

void LogHub::setBaseDirectory(const QString &dir)
{
    QMutexLocker lock(&g_mutex);
    g_baseDir = dir;
}

QString LogHub::baseDirectory()
{
    QMutexLocker lock(&g_mutex);
    return g_baseDir.isEmpty() ? wgpaths::dataDir() : g_baseDir;
}

void LogHub::setClock(std::function<QDateTime()> clock)
{
    QMutexLocker lock(&g_mutex);
    g_clock = std::move(clock);
}

void LogHub::setFileEnabled(bool on) { g_fileEnabled.store(on); }

quint32 LogHub::counter()
{
    QMutexLocker lock(&g_mutex);
    return g_counter;
}

void AddLog(const QString &text)
{
    const QString base = LogHub::baseDirectory();
    {
        QMutexLocker lock(&g_mutex);
        const QDateTime now = g_clock ? g_clock() : QDateTime::currentDateTime();
        emit LogHub::instance().screenLine(now.toString(QStringLiteral("HH:mm:ss")) + QLatin1Char(' ') + text);
        ++g_counter;
        if (!g_fileEnabled.load())
            return;
        const QString line = now.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss.zzz")) + QLatin1Char(' ')
            + QStringLiteral("%1").arg(g_counter, 4, 16, QLatin1Char('0')).toUpper() + QLatin1Char(' ')
            + QString::number(currentThreadNumber()) + QLatin1Char(' ') + text + QLatin1Char('\n');
        g_pending.push_back({base, now, cp1251::encode(line)});
    }
    drainToFile();
}

void ReportError(const QString &message, const QString &location, bool raise)
{
    if (raise)
        raiseError(message, location);
    AddLog(QStringLiteral("%1\n[%2]").arg(message, location));
}

void raiseError(const QString &message, const QString &location)
{
    const QString text = QStringLiteral("%1\n[%2]").arg(message, location);
    AddLog(text);
    throw WgError(text);
}
