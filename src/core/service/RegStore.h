#pragma once
#include "PortProperties.h"

#include <QString>
#include <QVariant>

// The per-user key "\Software\Velmar\Zozevezuroda_ZU\" on QSettings (the registry on Windows,
// an INI file under ~/.config elsewhere). Value names are case-insensitive as in the registry.
inline const QString kRegKey = QStringLiteral("\\Software\\Velmar\\Zozevezuroda_ZU\\");

// A missing value is written with its default and the default returned.
QString ReadFromReg(const QString &key, const QString &name, const QString &def);
qint64 ReadFromRegInt(const QString &key, const QString &name, qint64 def);
void WriteToReg(const QString &key, const QString &name, const QVariant &value);

bool ReadPortFromReg(TPortProperties &p);
bool WritePortToReg(const TPortProperties &p);

namespace regstore {
// Where the values live (the INI file, or the registry key on Windows), for the operator.
QString location();
// Points the store at an INI file in `dir` (tests); empty restores the normal store.
void setDirectoryForTests(const QString &dir);
}
