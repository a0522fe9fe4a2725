#pragma once
#include "config/TDataw.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>

class TReadThread;

// Backups of a module's configuration taken before every change:
// <data directory>/Backup/<product code>_<serial>_<yyyy-mm-dd_hhmmss>.cfg, written atomically.
struct BackupInfo {
    QString path;
    QString productCode;   // as in the file name (made safe)
    QString serial;
    QDateTime time;        // from the name; the file's time when the name carries none
};

QString BackupDir();
// The file name (no directory) for a module's product code text ("WG-43 (s/n: 00012345)") at `when`.
QString BackupFileName(const QString &productCode, const QDateTime &when);
// Whether a backup was taken of the module whose product code text is `productCode` (same product
// and serial as its file name carries them).
bool BackupIsOf(const BackupInfo &backup, const QString &productCode);
// Writes the image as a new backup file (never over an older one); the path written, or empty.
QString WriteBackup(const TDataw &image, const QString &productCode, const QDateTime &when, QString *error);
// Every backup of the directory, newest first.
QList<BackupInfo> ListBackups();

struct BackupOutcome {
    bool ok = false;
    QString path;
    QString error;
    std::size_t registers = 0;
};
// Reads the configuration of the module the running exchange thread talks to (the ranges of its
// type's template) and writes it as a backup. `tick` is called while the read runs (progress 0..1).
BackupOutcome BackupModule(TReadThread &thread, const std::function<void(double)> &tick = {});
