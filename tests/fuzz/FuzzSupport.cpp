#include "FuzzSupport.h"

#include "service/Log.h"

#include <QDir>

void fuzzSetUp()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    // Millions of runs must not fill a log file; the screen signal has no receiver.
    LogHub::setFileEnabled(false);
    LogHub::setBaseDirectory(QDir::tempPath());
    // Detailed lines go through the dump helpers too, so they get fuzzed as well.
    LogHub::setDetailed(true);
}
