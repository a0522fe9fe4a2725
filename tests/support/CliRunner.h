#pragma once
#include <QJsonDocument>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// Runs the built wgconf-cli (or wgsim) as a process with its own settings and data directories,
// so no test reads or writes the user's saved link settings.
struct CliRun {
    int exitCode = -1;
    QString out;
    QString err;
    QJsonDocument json() const { return QJsonDocument::fromJson(out.toUtf8()); }
};

class CliRunner {
public:
    CliRunner();
    CliRun run(const QStringList &args, int timeoutMs = 60000) const;
    QString home() const { return m_dir.path(); }
    static QString binary(const QString &name); // WG_BIN_DIR/name
    // Files the program writes may not grow past `bytes` (a full disk, without root); 0: no limit.
    void setFileSizeLimit(qint64 bytes) { m_fileSizeLimit = bytes; }

private:
    QTemporaryDir m_dir;
    qint64 m_fileSizeLimit = 0;
};
