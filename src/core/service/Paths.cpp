/*
 * Finds the program's data directory once and caches it, and lists the directories searched for
 * template files. dataDir resolves through WGCONF_HOME, then portableDir, then the per-user data
 * location, creating the chosen directory. templateDirs puts that directory first, and
 * findTemplate walks the list in order.
 */
#include "Paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace {
QMutex g_mutex;
QString g_cached;

bool writableDir(const QString &dir)
{
    if (dir.isEmpty() || !QFileInfo(dir).isDir())
        return false;
    // A directory counts as writable only when a temporary file can actually be created in it; the
    // probe is removed when it goes out of scope.
    QTemporaryFile probe(dir + QStringLiteral("/.wgconf-probe-XXXXXX"));
    return probe.open();
}

// Empty before a QCoreApplication exists, which makes portableDir answer empty.
QString exeDir() { return QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString(); }

QString resolve()
{
    const QString env = qEnvironmentVariable("WGCONF_HOME");
    if (!env.isEmpty()) {
        QDir().mkpath(env);
        return QDir(env).absolutePath();
    }
    if (const QString portable = wgpaths::portableDir(); !portable.isEmpty())
        return portable;
    QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (dir.isEmpty())
        dir = QDir::homePath() + QStringLiteral("/.local/share");
    dir += QStringLiteral("/wgconf");
    QDir().mkpath(dir);
    return dir;
}
} // namespace

namespace wgpaths {

QString dataDir()
{
    QMutexLocker lock(&g_mutex);
    // resolve never returns an empty string, so it runs once until resetForTests clears the cache.
    if (g_cached.isEmpty())
        g_cached = resolve();
    return g_cached;
}

QString portableDir()
{
    const QString dir = exeDir();
    if (dir.isEmpty())
        return {};
#ifdef Q_OS_WIN
    const bool portable = true;
#else
    const bool portable = QFileInfo::exists(dir + QStringLiteral("/wgconf.portable"));
#endif
    return portable && writableDir(dir) ? dir : QString();
}

QStringList templateDirs()
{
    QStringList dirs{dataDir()};
    const QStringList shipped = QStandardPaths::locateAll(QStandardPaths::GenericDataLocation,
                                                          QStringLiteral("wgconf/templates"), QStandardPaths::LocateDirectory);
    for (const QString &d : shipped)
        dirs << QDir::cleanPath(d);
    if (const QString exe = exeDir(); !exe.isEmpty())
        dirs << QDir::cleanPath(exe + QStringLiteral("/../share/wgconf/templates"));
    // Keeps the first occurrence, so the data directory stays ahead of an installed directory with
    // the same path.
    dirs.removeDuplicates();
    return dirs;
}

QString findTemplate(const QString &fileName)
{
    for (const QString &dir : templateDirs()) {
        const QString path = QDir(dir).filePath(fileName);
        if (QFileInfo(path).isFile())
            return path;
    }
    return {};
}

void resetForTests()
{
    QMutexLocker lock(&g_mutex);
    g_cached.clear();
}

} // namespace wgpaths
