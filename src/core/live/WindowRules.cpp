/*
 * Small stateless helpers for the main window: resolving a .cfg command-line argument, matching
 * the type selector to the connection indicator, the port-open failure text, a remaining-time
 * estimate and the clamped module address.
 */
#include "live/WindowRules.h"

#include <QDir>

#include <algorithm>
#include <cmath>

std::optional<CommandLineCfg> CommandLineCfgFile(const QString &argument, const QString &programDir,
                                                 const QString &currentDir, bool windowsRules)
{
    // The match is case-sensitive, so ".CFG" is not accepted.
    if (!argument.endsWith(QLatin1String(".cfg")))
        return std::nullopt;
    if (!windowsRules)
        return CommandLineCfg{QDir::cleanPath(QDir(currentDir).absoluteFilePath(argument)), argument};
    const bool leadingSlash = argument.startsWith(QLatin1Char('/'));
    const QString bare = leadingSlash ? argument.mid(1) : argument;
    CommandLineCfg r;
    r.shownName = bare;
    // Example: "/C:\x.cfg" contains a backslash and so becomes "C:\x.cfg".
    if (argument.contains(QLatin1Char('\\')))
        r.path = bare;                       // a Windows path, "/C:\..." as well
    else if (bare.contains(QLatin1Char('/')))
        r.path = argument;                   // a full path on this system keeps its root
    else
        r.path = QDir(programDir).filePath(bare);
    return r;
}

// Example: the selector entry "WG-41" matches when the indicator contains "41".
bool SelectorMatchesIndicator(const QString &selectorText, const QString &indicator)
{
    if (selectorText.size() < 2)
        return false;
    return indicator.contains(selectorText.right(2));
}

QString PortOpenFailureText(const QString &port)
{
    return QString::fromUtf8(QT_TRANSLATE_NOOP("core", "Ошибка при открытии порта: ")) + port + QLatin1Char('\r')
           + QString::fromUtf8(QT_TRANSLATE_NOOP("core", "Вероятно порт занят другим процессом"));
}

QString TimeLeftText(double progress, qint64 elapsedMs)
{
    // Below 2 % or 2 s the rate is mostly the start-up pause of the transfer.
    if (!(progress > 0.02) || progress >= 1.0 || elapsedMs < 2000)
        return {};
    // Linear extrapolation: after 30000 ms at 25 %, 30000 * 0.75 / 0.25 = 90000 ms, which shows as
    // "Осталось 1:30". The first check is negated so that NaN progress also gives no estimate.
    const double leftMs = double(elapsedMs) * (1.0 - progress) / progress;
    const qint64 s = qint64(std::ceil(leftMs / 1000.0));
    return QStringLiteral("Осталось %1:%2").arg(s / 60).arg(s % 60, 2, 10, QLatin1Char('0'));
}

int ClampModuleAddress(qint64 typed)
{
    return int(std::clamp<qint64>(typed, 0, 255));
}
