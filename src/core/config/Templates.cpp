#include "config/Templates.h"

#include "config/ConfigText.h"
#include "service/Log.h"
#include "service/ModuleTypes.h"
#include "service/Paths.h"

#include <QDir>
#include <QFileInfo>

namespace {
// Long enough for any real application name, short enough that base + name + ".dcfg"
// stays within a file-name limit even in UTF-8.
constexpr int kMaxAppNameChars = 100;

bool unsafeFileChar(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x20 || u == 0x7F || (u >= 0x80 && u < 0xA0))
        return true;
    return QStringLiteral("\\/:*?\"<>|").contains(c);
}
} // namespace

QString SafeAppNameForFile(const QString &appName)
{
    QString s = appName.left(kMaxAppNameChars);
    for (QChar &c : s) {
        if (unsafeFileChar(c))
            c = QLatin1Char('_');
    }
    // Nothing else: the name sits between "<base>." and ".dcfg", so without a separator ".."
    // cannot climb and a trailing dot or blank is not at the end of the file name; a name
    // rewritten further would miss the template saved under the plain name.
    return s;
}

bool IsNoAppName(const QString &appName)
{
    if (appName.isEmpty())
        return true;
    if (appName.size() != 4)
        return false;
    static const char none[] = "none";
    for (int i = 0; i < 4; ++i) {
        char16_t u = appName[i].unicode();
        if (u >= 'A' && u <= 'Z')
            u = char16_t(u + ('a' - 'A'));
        if (u != char16_t(none[i]))
            return false;
    }
    return true;
}

QString TemplateFileName(std::optional<ModuleType> moduleType, const QString &appName)
{
    if (!moduleType)
        return QStringLiteral("noname.dcfg");
    const QString base = ModuleInfo(*moduleType).templateBase;
    if (IsNoAppName(appName))
        return base + QStringLiteral(".dcfg");
    return base + QLatin1Char('.') + SafeAppNameForFile(appName) + QStringLiteral(".dcfg");
}

QString TemplatePath(const QString &fileName)
{
    return QDir(wgpaths::dataDir()).filePath(fileName);
}

ReadDefConResult ReadDefCon(std::optional<ModuleType> moduleType, const QString &selectorText, const QString &appName, TDataw &image)
{
    ReadDefConResult r;
    AddLog(QStringLiteral("Чтение шаблона для ") + selectorText);
    if (!moduleType)
        return r;

    r.started = true;
    image.clear();

    // The user's copy of a template first, then the shipped one; the application's own
    // template before the type's base template.
    QString name = TemplateFileName(moduleType, appName);
    QString path = wgpaths::findTemplate(name);
    if (path.isEmpty()) {
        name = TemplateFileName(moduleType, QString());
        path = wgpaths::findTemplate(name);
    }
    if (path.isEmpty()) {
        AddLog(QStringLiteral("Шаблон конфигурации для ") + selectorText + QStringLiteral(" не найден"));
        r.refreshViews = true;
        return r;
    }

    r.fileName = name;
    const ConfigReadResult read = ReadConfigFile(path, image);
    r.result = read.linesTaken > 0;
    if (!read.opened) {
        // An unreadable template counts as an empty one.
        logError(read.error, QStringLiteral("TfrmMain.ReadDefCon"));
    } else if (!read.ok) {
        logError(read.error, QStringLiteral("TfrmMain.ReadDefCon"));
        return r;
    }
    r.refreshViews = true;
    r.statusPanel2 = QString::fromUtf8(QT_TRANSLATE_NOOP("core", "Шаблон: ")) + name;
    return r;
}

bool SaveTemplate(std::optional<ModuleType> moduleType, const QString &appName, const TDataw &image)
{
    // An empty image is one that was never loaded (a start with no type chosen): it must not
    // shadow the shipped template.
    if (image.empty())
        return false;
    return Write_DataW_To_File(TemplatePath(TemplateFileName(moduleType, appName)), image);
}
