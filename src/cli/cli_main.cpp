/*
 * Entry point: runs wgcliMain over the command line with stdout and stderr streams, and returns
 * its exit code as the process status.
 */
#include "CliCommand.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("wgconf-cli"));
    QTextStream out(stdout);
    QTextStream err(stderr);
    const int rc = wgcliMain(QCoreApplication::arguments(), out, err);
    // QTextStream buffers, so both streams are flushed before main returns.
    out.flush();
    err.flush();
    return rc;
}
