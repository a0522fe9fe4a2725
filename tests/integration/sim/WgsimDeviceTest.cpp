// wgsim --device: only a terminal device, and a device that goes away ends the program with a message.
#include "CliRunner.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

TEST(WgsimDevice, RefusesWhatIsNotATerminal)
{
    QTemporaryDir dir;
    const QString plain = dir.filePath("plain");
    {
        QFile f(plain);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    for (const QString &device : {plain, QStringLiteral("/dev/null")}) {
        SCOPED_TRACE(device.toStdString());
        QProcess sim;
        sim.start(CliRunner::binary("wgsim"), {"--type", "WG-43", "--device", device});
        ASSERT_TRUE(sim.waitForFinished(10000));
        EXPECT_EQ(sim.exitCode(), 1);
        EXPECT_TRUE(sim.readAllStandardError().contains("not a terminal"));
    }
}

TEST(WgsimDevice, ExitsWhenTheDeviceVanishes)
{
    // A pseudo-terminal stands in for a serial adapter: closing its master end is the unplugging.
    int master = -1, slave = -1;
    char name[256] = {};
    ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
    fcntl(master, F_SETFD, FD_CLOEXEC);   // wgsim must not hold the master end itself
    fcntl(slave, F_SETFD, FD_CLOEXEC);
    QProcess sim;
    sim.start(CliRunner::binary("wgsim"), {"--type", "WG-43", "--device", QString::fromLocal8Bit(name)});
    ASSERT_TRUE(sim.waitForReadyRead(10000));
    EXPECT_EQ(sim.readLine().trimmed(), QByteArray(name));
    ::close(slave);
    ::close(master);
    ASSERT_TRUE(sim.waitForFinished(10000));
    EXPECT_EQ(sim.exitCode(), 1);
    EXPECT_TRUE(sim.readAllStandardError().contains("the device is gone"));
}
