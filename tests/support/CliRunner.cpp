#include "CliRunner.h"

#include <QProcessEnvironment>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#endif

#ifndef WG_BIN_DIR
#define WG_BIN_DIR "."
#endif

CliRunner::CliRunner() = default;

QString CliRunner::binary(const QString &name) { return QStringLiteral(WG_BIN_DIR "/") + name; }

CliRun CliRunner::run(const QStringList &args, int timeoutMs) const
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.path() + QStringLiteral("/config"));
    env.insert(QStringLiteral("WGCONF_HOME"), m_dir.path() + QStringLiteral("/data"));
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
