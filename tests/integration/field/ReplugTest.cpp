#include "CliRunner.h"
#include "TcpSim.h"

#include "sim/SimServer.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QUrl>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Reads the process's output until `done` holds or the time runs out.
bool waitFor(QProcess &p, QByteArray &out, QByteArray &err, const std::function<bool()> &done, int ms = 60000)
{
    QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired() || p.state() != QProcess::Running)
            return false;
        p.waitForReadyRead(200);
        out += p.readAllStandardOutput();
        err += p.readAllStandardError();
    }
    return true;
}

} // namespace

// The device server goes away in the middle of status --watch and comes back on the same port:
// the same command polls on, and the log says when the link was lost and restored.
TEST(Replug, StatusWatchCarriesOnWhenTheServerComesBack)
{
    auto sim = serveTcp(0);
    const QString endpoint = sim->endpoint();
    const quint16 port = quint16(QUrl(endpoint).port());
    ASSERT_GT(port, 0);

    CliRunner cli;
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", cli.home() + "/config");
    env.insert("WGCONF_HOME", cli.home() + "/data");
    p.setProcessEnvironment(env);
    p.start(CliRunner::binary("wgconf-cli"), {"-v", "-p", endpoint, "-a", "1", "--timeout", "300", "status", "--watch", "--json"});
    ASSERT_TRUE(p.waitForStarted());
    QByteArray out, err;
    ASSERT_TRUE(waitFor(p, out, err, [&] { return out.count('\n') >= 2; })) << err.toStdString();

    sim.reset();   // the server and its connection go away
    ASSERT_TRUE(waitFor(p, out, err, [&] { return err.contains("статус не прочитан"); })) << err.toStdString();
    const qsizetype linesWhileAway = out.count('\n');
    EXPECT_TRUE(err.contains(QStringLiteral("Порт %1 недоступен, повторное открытие").arg(endpoint).toUtf8())) << err.toStdString();

    sim = serveTcp(port);
    ASSERT_TRUE(waitFor(p, out, err, [&] { return out.count('\n') >= linesWhileAway + 2; })) << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("Связь с портом %1 восстановлена").arg(endpoint).toUtf8())) << err.toStdString();
    EXPECT_EQ(p.state(), QProcess::Running);   // the same command, never restarted

    p.terminate();
    if (!p.waitForFinished(10000)) {
        p.kill();
        p.waitForFinished();
    }
}
