#pragma once
#include "firmware/TDataToWrite.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// A rejected HEX line: the operator's message (it quotes the line) and where it is.
struct HexLoadError {
    QString message;
    int lineNumber = 0; // 1-based line of the file
};

// The three values of the "Загруженные файлы ПО" table.
struct LoadedFilesTable {
    QString filename;            // "Filename": the file name without directory
    QString firmwareRevision;    // "Firmware Revision": the operating-system name or "-"
    QString userApplicationName; // "User Application Name": the user-task name or "-"
};

struct HexLoadResult {
    TDataToWrite pieces;                 // empty whenever `error` is set: nothing half-read is written
    std::optional<HexLoadError> error;
    bool endRecordSeen = false;
    // Name recognition (only when asked for):
    std::optional<QString> osName;       // the file holds an operating system
    std::optional<QString> userTaskName; // the file holds a user task
    std::optional<LoadedFilesTable> table; // set when a marker was recognised
    bool recognised = false;             // a marker was found and the last name read is not empty

    bool ok() const { return !error.has_value(); }
};

enum class HexNames { Ignore, Recognise };

// Checks every record and merges the data into contiguous pieces (one piece per type-4 record).
// With Recognise, also finds the operating-system / user-task names and logs them.
// `filePath` is used in the log lines and, without its directory, in the table.
HexLoadResult ReadHexLines(const QStringList &lines, const QString &filePath, HexNames names);
HexLoadResult ReadHexFile(const QString &path, HexNames names);

// Splits file text into lines the way a line list loads it: CR, LF or CR LF end a line and a
// final line break does not add an empty line.
QStringList SplitHexText(const QByteArray &text);

// The detailed-log dump of a firmware list (nothing when the detailed log is off).
void DumpPieces(const TDataToWrite &pieces);

// A file that parsed but holds no data: posting its empty list would delete the user task.
HexLoadError NoFirmwareData(const QString &path);

// Logs the error with the write action's location and returns the box text ("message\n[location]").
QString ReportHexError(const HexLoadError &error);

// Loads a firmware file and posts it for writing (no name recognition). A bad line is
// reported and nothing is posted, nor is a file without data; the result carries the error for the caller's box.
HexLoadResult LoadAndWritePO(const QString &path, const std::function<void(const TDataToWrite &)> &setDataToWrite);

// The firmware file as the "Открыть файл ПО" action reads it: list cleared, names recognised.
HexLoadResult OpenPO(const QString &path);
