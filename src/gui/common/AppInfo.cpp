/*
 * Keeps the interface language in a file-level variable, "ru" until set, and gives the window's
 * translated title.
 */
#include "common/AppInfo.h"

#include <QCoreApplication>

namespace {
QString g_language = QStringLiteral("ru");
}

namespace appinfo {
QString title()
{
    return QCoreApplication::translate("appinfo", "Конфигуратор контроллеров серий WG");
}

QString language()
{
    return g_language;
}

void setLanguage(const QString &language)
{
    g_language = language;
}
} // namespace appinfo
