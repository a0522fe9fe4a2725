#include "CliRunner.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
struct Ran {
    int code = -1;
    QString out;
};
Ran runProgram(const QString &program, const QStringList &args, const QString &dir = {},
               const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
{
    QProcess p;
    p.setProcessEnvironment(env);
    if (!dir.isEmpty())
        p.setWorkingDirectory(dir);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    Ran r;
    if (!p.waitForFinished(300000)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAll());
    return r;
}
} // namespace

// The .deb built from the install rules, unpacked into a temporary root: its wgconf-cli runs from there.
TEST(Package, UnpackedDebRunsAgainstASimulatedModule)
{
    const QString cpack = QStandardPaths::findExecutable(QStringLiteral("cpack"));
    const QString dpkg = QStandardPaths::findExecutable(QStringLiteral("dpkg"));
    ASSERT_FALSE(cpack.isEmpty());
    ASSERT_FALSE(dpkg.isEmpty());
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    const QString buildDir = QFileInfo(QStringLiteral(WG_BIN_DIR)).absolutePath();
    const Ran built = runProgram(cpack, {"-G", "DEB", "--config", buildDir + "/CPackConfig.cmake", "-B", out.path()}, buildDir);
    ASSERT_EQ(built.code, 0) << built.out.toStdString();
    const QStringList debs = QDir(out.path()).entryList({"*.deb"}, QDir::Files);
    ASSERT_EQ(debs.size(), 1) << built.out.toStdString();

    const QString root = out.path() + "/root";
    const Ran unpacked = runProgram(dpkg, {"-x", out.path() + "/" + debs.first(), root});
    ASSERT_EQ(unpacked.code, 0) << unpacked.out.toStdString();
    for (const char *path : {"usr/bin/wgconf-cli", "usr/bin/wgsim", "usr/share/wgconf/templates/43.dcfg",
                             "usr/share/man/man1/wgconf-cli.1", "usr/share/man/man1/wgsim.1", "usr/bin/wgconf",
                             "usr/share/applications/wgconf.desktop", "usr/share/icons/hicolor/48x48/apps/wgconf.png"})
        EXPECT_TRUE(QFileInfo::exists(root + "/" + path)) << path;

    // Its own settings and data: nothing of the user's is read or written.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", out.path() + "/config");
    env.insert("WGCONF_HOME", out.path() + "/data");
    const Ran id = runProgram(root + "/usr/bin/wgconf-cli", {"--simulate", "WG-43", "identify"}, {}, env);
    EXPECT_EQ(id.code, 0) << id.out.toStdString();
    EXPECT_TRUE(id.out.contains(QStringLiteral("Module type")) && id.out.contains(QStringLiteral(": WG-43\n"))) << id.out.toStdString();
    const Ran help = runProgram(root + "/usr/bin/wgsim", {"--help"}, {}, env);
    EXPECT_EQ(help.code, 0);
    EXPECT_TRUE(help.out.contains("--fault")) << help.out.toStdString();

    const Ran info = runProgram(QStandardPaths::findExecutable("dpkg-deb"), {"--field", out.path() + "/" + debs.first(), "Package", "Depends"});
    EXPECT_TRUE(info.out.contains("Package: wgconf")) << info.out.toStdString();
    EXPECT_TRUE(info.out.contains("libqt6serialport6")) << info.out.toStdString();
}
