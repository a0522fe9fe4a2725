#pragma once
#include <QString>
#include <QStringList>

namespace wgpaths {
// The program's data directory: the user's templates, Log/ and Backup/ live here.
// WGCONF_HOME when set (tests, several benches on one machine); the executable's directory on
// Windows when it is writable, or in a portable build (a file "wgconf.portable" beside the
// executable says so); otherwise the per-user data directory (~/.local/share/wgconf).
// Nothing is copied into it: shipped templates are found where they are installed.
QString dataDir();
// Where templates are looked for, first match wins: the data directory (the user's own copies),
// then every "wgconf/templates" of the system's data directories (/usr/local/share, /usr/share,
// as QStandardPaths::locateAll finds them), then share/wgconf/templates beside the executable's
// bin directory (an unpacked or relocated install).
QStringList templateDirs();
// The first template directory holding `fileName`; empty when none does.
QString findTemplate(const QString &fileName);
// The directory of the executable when the program runs portable (data beside it); empty otherwise.
QString portableDir();
// Forget the cached answer (tests change WGCONF_HOME).
void resetForTests();
}
