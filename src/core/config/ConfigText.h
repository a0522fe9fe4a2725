#pragma once
#include "config/TDataw.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>

// The configuration text format shared by templates (.dcfg) and configuration files (.cfg):
//   C060: 0001, 0002, 00FF
// one line per run of at most 32 registers, code page 1251, CR LF.

inline constexpr int kValuesPerLine = 32;

// Line error texts (followed by the offending trimmed line).
inline const QString kLineTooShort = QStringLiteral("Длина строки меньше допустимой: ");
inline const QString kLineMalformed = QStringLiteral("Данные не соответствует спецификации: ");

// Takes one line into the image: a line whose address continues the last block is
// appended to it, any other line opens a new block. Throws WgError with one of the
// two texts above on a bad line; the image is unchanged then.
void TakeConfigLine(TDataw &image, const QString &line);

// Splits file text into lines the way the configuration files are read: CR, LF and
// CR LF all end a line; a break at the very end does not start one more line.
QStringList SplitConfigLines(const QString &text);

// Decodes the bytes of a configuration file (code page 1251; a UTF-8 byte order mark
// switches to UTF-8 so a file saved by a text editor still reads).
QString DecodeConfigBytes(const QByteArray &bytes);

// The image in the text format, CR LF after every line; an empty image gives nothing.
QByteArray ConfigToText(const TDataw &image);

// Where the outcome of reading a whole text lands. On a line error, lineNumber is the
// 1-based number of the bad line and the lines before it stay in the image.
struct ConfigReadResult {
    bool ok = false;          // every line taken in (an empty file too)
    bool opened = false;      // false: the file could not be opened or read
    int linesTaken = 0;
    int lineNumber = 0;       // bad line, when !ok && opened
    QString error;            // the reader's text (line error or the system's text)
};

// Takes every line of `lines` into `image` (appending to what is already there).
ConfigReadResult TakeConfigLines(TDataw &image, const QStringList &lines);

// The largest file taken as a configuration. Every register of the 16-bit address space on a line
// of its own is under 1 MB; a file many times that size is something else.
inline constexpr qint64 kMaxConfigFileBytes = 16 * 1024 * 1024;

// Why `path` is not read as a configuration file (missing, a folder, not a regular file such as a
// FIFO or a device, too large, unreadable), in the interface's words; empty when it can be read.
QString ConfigFileRefusal(const QString &path);

// Reads a configuration file into `image` (appending). A path ConfigFileRefusal refuses is not
// opened: the result carries the refusal. Does not log: the callers log in
// their own words.
ConfigReadResult ReadConfigFile(const QString &path, TDataw &image);

// Resolves a file name for Write_DataW_To_File: a relative name is taken in the program's
// data directory (beside the executable), an absolute one stays.
QString ResolveConfigPath(const QString &fileName);

// Writes the image in the text format through WriteOutputFile (a regular file is replaced
// atomically, a device or FIFO written into; a failure never leaves half a file). Failures are
// reported with "TfrmMain.Write_DataW_To_File" and not passed on; the result says whether the
// file was written.
bool Write_DataW_To_File(const QString &fileName, const TDataw &image);

// A configuration file name as the save command stores it: ".cfg" is appended unless the
// name already ends in exactly ".cfg" (so "plant.CFG" becomes "plant.CFG.cfg").
QString CfgFileNameForSave(const QString &name);

// "CRC Config": start and values of every block as 4 upper-case hex digits each, run
// through FastCRC16.
QString CrcConfigText(const TDataw &image);
std::uint16_t CrcConfig(const TDataw &image);

// Number of register values in all blocks.
std::size_t ImageValueCount(const TDataw &image);
