#pragma once
#include <QString>

#include <optional>

// Small rules of the main window that are not about widgets.

// A configuration file named as the first command-line argument. Only a name ending in
// exactly ".cfg" counts.
// Windows rules: a bare name (with or without a leading "/") lies in `programDir`; a name with a
// directory part is a full path and is used as given (a Windows path written with a leading "/"
// loses it). `shownName` is the argument without its leading "/".
// Elsewhere a path is what the shell gave: a relative one is taken from `currentDir`, one that
// starts with "/" is absolute, and `shownName` is the argument as given.
struct CommandLineCfg {
    QString path;
    QString shownName;
};
#ifdef Q_OS_WIN
inline constexpr bool kWindowsPathRules = true;
#else
inline constexpr bool kWindowsPathRules = false;
#endif
std::optional<CommandLineCfg> CommandLineCfgFile(const QString &argument, const QString &programDir,
                                                 const QString &currentDir, bool windowsRules = kWindowsPathRules);

// The controller actions follow a newly selected type only when the connection indicator
// (product code or "Нет связи") contains the last two characters of the selector entry.
bool SelectorMatchesIndicator(const QString &selectorText, const QString &indicator);

// The box shown when the exchange cannot open its port.
QString PortOpenFailureText(const QString &port);

// "Осталось m:ss" for a transfer that has run `elapsedMs` and reached `progress` (0..1);
// empty while too little is known for an honest estimate.
QString TimeLeftText(double progress, qint64 elapsedMs);

// The module address typed into the tool bar: values above 255 become 255, below 0 become 0.
int ClampModuleAddress(qint64 typed);
