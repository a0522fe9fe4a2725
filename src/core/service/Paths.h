#pragma once
#include <QString>

namespace wgpaths {
// The program's data directory ("beside the executable"): templates and Log/ live here.
// The executable's directory when it is writable (portable install); otherwise a per-user
// data directory, seeded with the installed templates on first use. The environment
// variable WGCONF_HOME overrides both (tests, several benches on one machine) and is seeded
// the same way. Seeding never replaces a template already there.
QString dataDir();
// Where installed templates are found to seed a per-user data directory.
QString installedTemplatesDir();
// Forget the cached answer (tests change WGCONF_HOME).
void resetForTests();
}
