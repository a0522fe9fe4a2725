#pragma once
// Shared by the field commands (scan, link-test): the link settings without the exchange thread,
// with the in-process simulated module of --simulate.
#include "CliCommand.h"
#include "service/ModuleTypes.h"
#include "service/PortProperties.h"

#include <memory>

namespace wgsim {
class SimServer;
}

struct DirectCliLink {
    TPortProperties props;
    std::shared_ptr<wgsim::SimServer> sim;   // --simulate: keeps the simulated module alive
};

// The saved settings overridden by the link options; --simulate starts the simulated module on a
// pseudo-terminal. Returns kExitOk, or the exit code after printing the reason.
int resolveDirectLink(CliContext &ctx, DirectCliLink &out);

// JSON-safe, terminal-safe text from the wire (control characters become '?').
QString printableText(QString s);

class CliSession;
// The backup before a change (write-config, flash, delete-app): reads the module's configuration
// into the backup directory and prints where it went. False (message printed) when the read
// failed; the change must not go on then. --no-backup skips it.
bool backupBeforeChange(CliContext &ctx, CliSession &session);
// The option the changing commands declare.
CliOptionInfo noBackupOption();

#include "config/TDataw.h"
// Prints the differences of two images by page and control, then the registers outside every
// page (--json: as an object). Returns kExitOk when there are none, else kExitFailed.
int printConfigDiff(CliContext &ctx, const std::vector<TDatawRec> &a, const std::vector<TDatawRec> &b, ModuleType moduleType,
                    const QString &appName);
// verify-config --pages: the file against what the module holds over the file's registers.
int printVerifyByPages(CliContext &ctx, const TDataw &expected, const TDataw &read, ModuleType moduleType, const QString &appName);
