#pragma once
#include <QJsonDocument>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// Runs the built wgconf-cli as a process with its own home, settings and data directories,
// so no test reads or writes the user's saved link settings or data.
struct CliRun {
    int exitCode = -1;
    QString out;
    QString err;
    QJsonDocument json() const { return QJsonDocument::fromJson(out.toUtf8()); }
};

class CliRunner {
public:
    CliRunner();
    // Killed when it runs longer than timeoutMs (exit code -1, err "timed out").
    CliRun run(const QStringList &args, int timeoutMs = 60000) const;
    // What the next runs read on standard input (empty: nothing, the stream is closed).
    void setStdin(const QByteArray &data) { m_stdin = data; }
    // An extra environment variable for every run (e.g. LC_ALL=C).
    void setEnv(const QString &name, const QString &value) { m_env.insert(name, value); }
    QString home() const { return m_dir.path(); }
    static QString binary(const QString &name); // WG_BIN_DIR/name
    // Files the program writes may not grow past `bytes` (a full disk, without root); 0: no limit.
    void setFileSizeLimit(qint64 bytes) { m_fileSizeLimit = bytes; }

private:
    QTemporaryDir m_dir;
    QProcessEnvironment m_env;
    qint64 m_fileSizeLimit = 0;
    QByteArray m_stdin;
};
