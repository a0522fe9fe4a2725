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
    QTemporaryFile probe(dir + QStringLiteral("/.wgconf-probe-XXXXXX"));
    return probe.open();
}

void seedTemplates(const QString &target)
{
    const QDir src(wgpaths::installedTemplatesDir());
    if (!src.exists())
        return;
    for (const QString &name : src.entryList({QStringLiteral("*.dcfg")}, QDir::Files)) {
        const QString dst = target + QLatin1Char('/') + name;
        if (!QFileInfo::exists(dst))
            QFile::copy(src.filePath(name), dst);
    }
}

QString resolve()
{
    const QString env = qEnvironmentVariable("WGCONF_HOME");
    if (!env.isEmpty()) {
        QDir().mkpath(env);
        const QString dir = QDir(env).absolutePath();
        seedTemplates(dir);
        return dir;
    }
    const QString exeDir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
    if (writableDir(exeDir))
        return exeDir;
    QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (dir.isEmpty())
        dir = QDir::homePath() + QStringLiteral("/.local/share");
    dir += QStringLiteral("/wgconf");
    QDir().mkpath(dir);
    seedTemplates(dir);
    return dir;
}
} // namespace

namespace wgpaths {

QString dataDir()
{
    QMutexLocker lock(&g_mutex);
    if (g_cached.isEmpty())
        g_cached = resolve();
    return g_cached;
}

QString installedTemplatesDir()
{
    const QString exeDir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
    return QDir::cleanPath(exeDir + QStringLiteral("/../share/wgconf/templates"));
}

void resetForTests()
{
    QMutexLocker lock(&g_mutex);
    g_cached.clear();
}

} // namespace wgpaths
