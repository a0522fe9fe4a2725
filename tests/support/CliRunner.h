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

private:
    QTemporaryDir m_dir;
};
