/*
 * Turns the build's version and commit macros into strings; text() adds the commit only when it is
 * non-empty.
 */
#include "Version.h"

#include "wg_version.h"

namespace wgversion {
QString number() { return QStringLiteral(WGCONF_VERSION); }
QString commit() { return QStringLiteral(WGCONF_GIT_COMMIT); }
QString text()
{
    const QString c = commit();
    return c.isEmpty() ? number() : number() + QStringLiteral(" (git ") + c + QLatin1Char(')');
}
}
