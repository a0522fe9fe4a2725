/*
 * Starts the built command-line program in a child process whose home, config, data-home and
 * program-data variables all point into one temporary directory per runner. Runs of the same
 * runner therefore share state with each other but not with the user. The constructor seeds that
 * data directory with the template files found beside the binaries. Each run lays the runner's
 * extra variables over the system environment, optionally caps file size, feeds standard input
 * once and collects the exit code and both streams.
 */
#include "CliRunner.h"

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#endif

#ifndef WG_BIN_DIR
// Without a build-supplied directory, binaries are looked up relative to the working directory.
#define WG_BIN_DIR "."
#endif

CliRunner::CliRunner()
{
    // The data directory of an installed program holds the templates (seeded on first use).
    const QString data = m_dir.path() + QStringLiteral("/data");
    QDir().mkpath(data);
    const QDir bin(QStringLiteral(WG_BIN_DIR));
    for (const QString &name : bin.entryList({QStringLiteral("*.dcfg")}, QDir::Files))
        QFile::copy(bin.filePath(name), data + QLatin1Char('/') + name);
}

QString CliRunner::binary(const QString &name) { return QStringLiteral(WG_BIN_DIR "/") + name; }

CliRun CliRunner::run(const QStringList &args, int timeoutMs) const
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), m_dir.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.path() + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), m_dir.path() + QStringLiteral("/share"));
    env.insert(QStringLiteral("WGCONF_HOME"), m_dir.path() + QStringLiteral("/data"));
    // Applied after the fixed variables, so a name set with setEnv also overrides HOME or
    // WGCONF_HOME.
    for (const QString &name : m_env.keys())
        env.insert(name, m_env.value(name));
    p.setProcessEnvironment(env);
#ifdef Q_OS_UNIX
    if (const qint64 limit = m_fileSizeLimit; limit > 0) {
        p.setChildProcessModifier([limit] {
            std::signal(SIGXFSZ, SIG_IGN); // a write past the limit fails with EFBIG instead
            rlimit l{};
            getrlimit(RLIMIT_FSIZE, &l);
            l.rlim_cur = rlim_t(limit);
            setrlimit(RLIMIT_FSIZE, &l);
        });
    }
#endif
    p.start(binary(QStringLiteral("wgconf-cli")), args);
    if (!m_stdin.isEmpty())
        p.write(m_stdin);
    // Closing the write channel gives the child end-of-file, so a program reading standard input
    // does not hang until the timeout.
    p.closeWriteChannel();
    CliRun r;
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        r.err = QStringLiteral("timed out");
        return r;
    }
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}
