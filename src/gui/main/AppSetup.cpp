#include "main/AppSetup.h"

#include "common/AppInfo.h"
#include "service/RegStore.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QPalette>
#include <QTranslator>

#include <memory>

static void initResources()
{
    Q_INIT_RESOURCE(icons);
}

namespace {
std::unique_ptr<QTranslator> g_qt, g_own;

// The program's translations: beside the executable (build tree, portable install) or in the
// installed share folder.
QStringList ownTranslationDirs()
{
    const QString exe = QCoreApplication::applicationDirPath();
    QStringList dirs = {exe + QStringLiteral("/translations"), exe + QStringLiteral("/../share/wgconf/translations")};
#ifdef WGCONF_TRANSLATIONS_DIR
    dirs << QStringLiteral(WGCONF_TRANSLATIONS_DIR);
#endif
    return dirs;
}

std::unique_ptr<QTranslator> load(const QString &name, const QString &dir)
{
    auto t = std::make_unique<QTranslator>();
    if (!t->load(name, dir))
        return nullptr;
    QCoreApplication::installTranslator(t.get());
    return t;
}
} // namespace

namespace appsetup {

QString chooseLanguage(const QString &forced)
{
    auto known = [](const QString &l) { return l == QLatin1String("ru") || l == QLatin1String("en"); };
    if (known(forced))
        return forced;
    QString stored;
    try {
        stored = ReadFromReg(kRegKey, QStringLiteral("Language"), QString());
    } catch (const std::exception &) {
        // An unreadable store has its log line; the locale decides.
    }
    if (known(stored))
        return stored;
    return QLocale::system().language() == QLocale::Russian ? QStringLiteral("ru") : QStringLiteral("en");
}

void installTranslations(const QString &language)
{
    initResources();
    for (auto *t : {&g_qt, &g_own})
        if (*t) {
            QCoreApplication::removeTranslator(t->get());
            t->reset();
        }
    appinfo::setLanguage(language);
    // The program's source texts are Russian: only other languages need its own translation.
    if (language != QLatin1String("ru")) {
        const QStringList dirs = ownTranslationDirs();
        for (const QString &dir : dirs)
            if ((g_own = load(QStringLiteral("wgconf_") + language, dir)))
                break;
    }
    g_qt = load(QStringLiteral("qtbase_") + language, QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}

void setupApplication(const QString &forcedLanguage)
{
    // The class name of the windows (WM_CLASS) and the desktop file are the program's file name;
    // no display name is set, so Qt appends nothing to the captions.
    QCoreApplication::setApplicationName(QStringLiteral("wgconf"));
    QGuiApplication::setDesktopFileName(QStringLiteral("wgconf"));
    initResources();
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/wgconf.png")));
    installTranslations(chooseLanguage(forcedLanguage));
}

void useDarkPalette()
{
    QApplication::setStyle(QStringLiteral("Fusion"));
    QPalette p;
    const QColor window(0x35, 0x35, 0x35), base(0x23, 0x23, 0x23), text(0xE6, 0xE6, 0xE6);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, window);
    p.setColor(QPalette::ToolTipBase, base);
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, window);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, Qt::white);
    p.setColor(QPalette::Highlight, QColor(0x2A, 0x82, 0xDA));
    p.setColor(QPalette::HighlightedText, Qt::black);
    p.setColor(QPalette::Mid, QColor(0x60, 0x60, 0x60));
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(0x80, 0x80, 0x80));
    p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x80, 0x80, 0x80));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x80, 0x80, 0x80));
    QApplication::setPalette(p);
}

} // namespace appsetup
