#pragma once
#include <QString>
#include <QStringList>

// Texts the core models give in the product's own words (Russian): list items, column captions,
// status and decoder texts. The core keeps them as they are, since the command line, the log and
// the files use them; the window shows them in the interface language. Each such text is marked
// for the translators with QT_TRANSLATE_NOOP("core", ...) where it is written.
namespace coretext {
QString shown(const QString &text);
QStringList shown(const QStringList &texts);
} // namespace coretext
