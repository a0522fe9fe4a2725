#pragma once
#include <QByteArray>
#include <QString>

// Writes a whole output file so that nothing is lost and nothing is reported written that was not:
//  - "-" is the standard output;
//  - a regular file (or a name that does not exist yet) is replaced atomically: the old file stays
//    whole unless every byte of the new one reached the disk;
//  - anything else that exists (a device node, a FIFO) is written into directly.
// Returns false with the system's reason in *error (when given) on any failure.
bool WriteOutputFile(const QString &path, const QByteArray &data, QString *error = nullptr);

// "-": the standard output.
inline bool IsStdoutName(const QString &path) { return path == QLatin1String("-"); }
