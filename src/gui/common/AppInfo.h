#pragma once
#include <QString>

// The program as the window presents it.
namespace appinfo {
// The application's title ("серий"), also the caption of error boxes; the main window's own
// caption says "серии".
QString title();
// Language of the interface: "ru" (the source texts) or "en".
QString language();
void setLanguage(const QString &language);
}
