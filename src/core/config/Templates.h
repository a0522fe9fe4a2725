#pragma once
#include "config/TDataw.h"
#include "service/ModuleTypes.h"

#include <QString>

#include <optional>

// Template files (.dcfg): the user's copies in the program's data directory (wgpaths::dataDir()),
// where templates are saved; the shipped ones where they are installed (wgpaths::templateDirs()).
// Their names: base + "." + application name + ".dcfg", or base + ".dcfg" when the
// application name is empty or "none" (ASCII case ignored); "noname.dcfg" when no type
// is selected (std::nullopt).

// The application name comes from the module over the wire: it is made safe to use as part
// of a single file name (path separators, drive colons, control characters and the other
// characters Windows refuses become '_'; an over-long name is cut). Plain text stays as it is.
QString SafeAppNameForFile(const QString &appName);

// True when `appName` selects the base template (empty, or "none" in any ASCII case).
bool IsNoAppName(const QString &appName);

// File name (no directory) of the template for a module type and application name.
QString TemplateFileName(std::optional<ModuleType> moduleType, const QString &appName);

// Full path of a template file name inside the data directory (where a template is saved).
QString TemplatePath(const QString &fileName);

// What ReadDefCon leaves for the window to do.
struct ReadDefConResult {
    bool result = false;        // at least one line was taken into the image
    bool started = false;       // status panel 2 was cleared and the image emptied
    bool refreshViews = false;  // RefreshCfgGrid and RefreshControls are due
    QString statusPanel2;       // "Шаблон: <file>" after a complete load, else empty
    QString fileName;           // the template file used (no directory), empty if none
};

// Loads the template of `moduleType` (selected application name `appName`) into `image`;
// with no type selected it only logs its first line.
// `selectorText` is the text of the module selector, used in the log lines. Line and
// file errors are reported with "TfrmMain.ReadDefCon".
ReadDefConResult ReadDefCon(std::optional<ModuleType> moduleType, const QString &selectorText, const QString &appName, TDataw &image);

// Saves the image as the template of the given identity (through Write_DataW_To_File). An empty
// image is never written (false): it would replace a template with nothing.
bool SaveTemplate(std::optional<ModuleType> moduleType, const QString &appName, const TDataw &image);
