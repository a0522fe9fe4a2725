#pragma once
// A private PostgreSQL cluster for one test run: initdb and pg_ctl in a temporary directory, no
// TCP (listen_addresses=''), the unix socket in that directory only, stopped at the end. Run as
// root, the server runs as the "postgres" user (it refuses root) in a directory that user owns.

#include <QDir>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <pwd.h>
#include <unistd.h>

class PgCluster {
public:
    // False and *why when PostgreSQL is missing or does not start (the tests then fail).
    bool start(QString *why)
    {
        const QStringList found = QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::Reversed);
        for (const QString &v : found)
            if (QFile::exists(QStringLiteral("/usr/lib/postgresql/%1/bin/pg_ctl").arg(v))) {
                m_bin = QStringLiteral("/usr/lib/postgresql/%1/bin/").arg(v);
                break;
            }
        if (m_bin.isEmpty()) {
            *why = QStringLiteral("no PostgreSQL under /usr/lib/postgresql (scripts/deps.sh installs it)");
            return false;
        }
        if (!m_dir.isValid()) {
            *why = QStringLiteral("no temporary directory");
            return false;
        }
        // Short: a unix socket path has a length limit.
        m_socketDir = m_dir.path();
        if (geteuid() == 0) {
            const passwd *pw = getpwnam("postgres");
            if (!pw) {
                *why = QStringLiteral("running as root and there is no postgres user");
                return false;
            }
            if (chown(QFile::encodeName(m_dir.path()).constData(), pw->pw_uid, pw->pw_gid) != 0) {
                *why = QStringLiteral("cannot give %1 to postgres").arg(m_dir.path());
                return false;
            }
            m_asPostgres = true;
        }
        const QString data = m_dir.path() + QStringLiteral("/data");
        if (!run(QStringLiteral("initdb"), {"-D", data, "-A", "trust", "-U", user(), "--no-sync", "-E", "UTF8", "--locale=C.UTF-8"}, why))
            return false;
        const QString opts = QStringLiteral("-c listen_addresses='' -c unix_socket_directories=%1 -c fsync=off -c max_connections=40").arg(m_socketDir);
        if (!run(QStringLiteral("pg_ctl"), {"-D", data, "-o", opts, "-l", m_dir.path() + "/server.log", "-w", "-t", "60", "start"}, why))
            return false;
        m_started = true;
        return run(QStringLiteral("createdb"), {"-h", m_socketDir, "-U", user(), QStringLiteral("production")}, why);
    }
    ~PgCluster()
    {
        if (m_started) {
            QString ignored;
            run(QStringLiteral("pg_ctl"), {"-D", m_dir.path() + "/data", "-m", "fast", "-w", "stop"}, &ignored);
        }
    }
    QString user() const { return QStringLiteral("wgtest"); }
    QString url() const { return QStringLiteral("postgresql://%1@/production?host=%2").arg(user(), m_socketDir); }
    QString socketDir() const { return m_socketDir; }

private:
    bool run(const QString &tool, const QStringList &args, QString *why) const
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.setWorkingDirectory(m_dir.path());
        if (m_asPostgres)
            p.start(QStringLiteral("runuser"), QStringList{"-u", "postgres", "--", m_bin + tool} + args);
        else
            p.start(m_bin + tool, args);
        if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
            *why = QStringLiteral("%1 failed: %2").arg(tool, QString::fromUtf8(p.readAll()));
            return false;
        }
        return true;
    }
    QTemporaryDir m_dir{QStringLiteral("/tmp/wgpg-XXXXXX")};
    QString m_bin, m_socketDir;
    bool m_asPostgres = false;
    bool m_started = false;
};
