/*
 * Builds the Debian packages once per suite with cpack, unpacks each one with dpkg -x into a
 * single temporary root, and then checks the result from several sides. It runs lintian and checks
 * installed files and package dependencies. It also checks how the installed programs behave in a
 * stripped environment, that the installed simulator and command work over TCP, and that the bash
 * and zsh completion scripts behave. Every external tool goes through runProgram, and filesUnder
 * takes snapshots of directory trees so tests can prove that nothing was written. The static s_out
 * and s_debs are set up before the first test and freed after the last, so root() and deb() are
 * only valid in between.
 */
#include "CliRunner.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
struct Ran {
    // Stays -1 when the process timed out or did not exit normally.
    int code = -1;
    QString out;
};
// Merges stderr into stdout, so out holds everything the program printed, and waits up to 300000
// ms (five minutes). On timeout the process is killed and an empty Ran with code -1 is returned.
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

// Lists files and directories recursively, including hidden ones, and sorts the list so two
// snapshots of an unchanged tree compare equal whatever the iteration order. A missing or empty
// directory gives an empty list.
QStringList filesUnder(const QString &dir)
{
    QStringList files;
    QDirIterator it(dir, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    files.sort();
    return files;
}

// The packages built once for every test of this file, unpacked into one root.
class Package : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_out = new QTemporaryDir;
        const QString cpack = QStandardPaths::findExecutable(QStringLiteral("cpack"));
        ASSERT_FALSE(cpack.isEmpty());
        // The build directory is taken as the parent of WG_BIN_DIR; CPackConfig.cmake is expected
        // there.
        const QString buildDir = QFileInfo(QStringLiteral(WG_BIN_DIR)).absolutePath();
        const Ran built = runProgram(cpack, {"-G", "DEB", "--config", buildDir + "/CPackConfig.cmake", "-B", s_out->path()}, buildDir);
        ASSERT_EQ(built.code, 0) << built.out.toStdString();
        // Every .deb is unpacked into the same root, so root holds the union of all the packages'
        // files.
        for (const QString &deb : QDir(s_out->path()).entryList({"*.deb"}, QDir::Files)) {
            s_debs << s_out->filePath(deb);
            const Ran unpacked = runProgram(QStringLiteral("dpkg"), {"-x", s_out->filePath(deb), root()});
            ASSERT_EQ(unpacked.code, 0) << unpacked.out.toStdString();
        }
    }
    static void TearDownTestSuite()
    {
        delete s_out;
        s_out = nullptr;
        s_debs.clear();
    }
    static QString root() { return s_out->path() + "/root"; }
    // Matches on the file-name prefix package + "_". For example, "wgconf" does not pick
    // "wgconf-cli_…", because the character after "wgconf" there is '-'. Returns an empty string
    // when no package matches.
    static QString deb(const QString &package)
    {
        for (const QString &d : s_debs)
            if (QFileInfo(d).fileName().startsWith(package + "_"))
                return d;
        return {};
    }
    // A home of its own, no display, and nothing of the build tree or the user's settings.
    static QProcessEnvironment cleanEnv(const QString &home)
    {
        // HOME is replaced and the XDG and WGCONF_HOME variables are removed, so any file a
        // program writes falls under the given temporary home.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "WGCONF_HOME", "XDG_CONFIG_HOME",
                                 "XDG_DATA_HOME", "XDG_DATA_DIRS"})
            env.remove(QString::fromLatin1(name));
        env.insert("HOME", home);
        return env;
    }
    static QTemporaryDir *s_out;
    static QStringList s_debs;
};
QTemporaryDir *Package::s_out = nullptr;
QStringList Package::s_debs;
} // namespace

TEST_F(Package, ThreePackagesThatLintianFindsNothingWrongWith)
{
    // Exactly three packages are expected; each one is then looked up by name.
    ASSERT_EQ(s_debs.size(), 3);
    for (const char *package : {"wgconf-cli", "wgsim", "wgconf"})
        EXPECT_FALSE(deb(package).isEmpty()) << package;
    const QString lintian = QStandardPaths::findExecutable(QStringLiteral("lintian"));
    ASSERT_FALSE(lintian.isEmpty()) << "lintian (scripts/deps.sh)";
    // A display limit of 0 lets lintian report every occurrence of a tag. Only error (E:) and
    // warning (W:) lines count as findings.
    const Ran lint = runProgram(lintian, QStringList{"--tag-display-limit", "0"} + s_debs);
    QStringList findings;
    for (const QString &line : lint.out.split('\n'))
        if (line.startsWith("E: ") || line.startsWith("W: "))
            findings << line;
    EXPECT_TRUE(findings.isEmpty()) << findings.join('\n').toStdString();

    for (const char *path : {"usr/bin/wgconf-cli", "usr/bin/wgsim", "usr/bin/wgconf", "usr/share/wgconf/templates/43.dcfg",
                             "usr/share/man/man1/wgconf-cli.1.gz", "usr/share/man/man1/wgsim.1.gz",
                             "usr/share/man/man1/wgconf.1.gz", "usr/share/doc/wgconf-cli/copyright",
                             "usr/share/doc/wgconf/changelog.Debian.gz",
                             "usr/share/doc/wgconf-cli/json.md", "usr/share/doc/wgconf-cli/schemas/status.json", "usr/share/applications/wgconf.desktop",
                             "usr/share/icons/hicolor/48x48/apps/wgconf.png",
                             "usr/share/bash-completion/completions/wgconf-cli", "usr/share/zsh/vendor-completions/_wgconf-cli"})
        EXPECT_TRUE(QFileInfo::exists(root() + "/" + path)) << path;

    // A bench server installs the command line without the window's libraries.
    const QString dpkgDeb = QStandardPaths::findExecutable("dpkg-deb");
    // dpkg-deb prints the package's Depends field, and the checks are plain substring matches
    // against it.
    const Ran cli = runProgram(dpkgDeb, {"--field", deb("wgconf-cli"), "Depends"});
    EXPECT_TRUE(cli.out.contains("libqt6serialport6")) << cli.out.toStdString();
    EXPECT_FALSE(cli.out.contains("libqt6widgets6")) << cli.out.toStdString();
    const Ran gui = runProgram(dpkgDeb, {"--field", deb("wgconf"), "Depends"});
    // The window package must depend on the command-line package at one exact version.
    EXPECT_TRUE(gui.out.contains("wgconf-cli (= ")) << gui.out.toStdString();
}

TEST_F(Package, EveryProgramAnswersVersionAndHelpWithoutADisplay)
{
    // Two homes are used so the refusals, which log, write into other; home must stay empty after
    // --version and --help, which the last check proves.
    QTemporaryDir home, other;
    const QProcessEnvironment env = cleanEnv(home.path());
    for (const char *program : {"wgconf-cli", "wgsim", "wgconf"}) {
        SCOPED_TRACE(program);
        const QString path = root() + "/usr/bin/" + program;
        const Ran version = runProgram(path, {"--version"}, {}, env);
        EXPECT_EQ(version.code, 0) << version.out.toStdString();
        EXPECT_TRUE(version.out.startsWith(QString::fromLatin1(program) + " ")) << version.out.toStdString();
        const Ran help = runProgram(path, {"--help"}, {}, env);
        EXPECT_EQ(help.code, 0) << help.out.toStdString();
        EXPECT_TRUE(help.out.contains("Usage:") || help.out.contains("usage:")) << help.out.toStdString();
        // An unknown option is refused as bad usage, the window's too, before it needs a display
        // (the command line logs the refusal, so in a home of its own).
        const Ran bogus = runProgram(path, {"--bogus"}, {}, cleanEnv(other.path()));
        // Bad usage must exit with code 2 and name the rejected option.
        EXPECT_EQ(bogus.code, 2) << bogus.out.toStdString();
        EXPECT_TRUE(bogus.out.contains("Unknown option 'bogus'")) << bogus.out.toStdString();
    }
    // The offscreen platform lets the window program get past display setup, so this checks that
    // --lang without a value is refused with code 2 and that the message names the option.
    const Ran noValue = runProgram(root() + "/usr/bin/wgconf", {"-platform", "offscreen", "--lang"}, {}, cleanEnv(other.path()));
    EXPECT_EQ(noValue.code, 2) << noValue.out.toStdString();
    EXPECT_TRUE(noValue.out.contains("--lang")) << noValue.out.toStdString();
    // Joining the list and comparing it with an empty string makes a failure print the stray
    // files.
    EXPECT_EQ(filesUnder(home.path()).join(' ').toStdString(), "") << "--help and --version write nothing";
}

// Run as the administrator would (the unpacked bin directory is writable for it): the data goes to
// the user's data directory, the shipped templates are read where they are installed.
TEST_F(Package, AnInstalledCommandWritesNothingBesideItselfAndFindsTheShippedTemplates)
{
    QTemporaryDir home;
    const QProcessEnvironment env = cleanEnv(home.path());
    const QString bin = root() + "/usr/bin";
    // A snapshot of the unpacked tree taken before the run; equality afterwards proves the command
    // wrote nothing there.
    const QStringList before = filesUnder(root());
    const Ran read = runProgram(bin + "/wgconf-cli", {"--simulate", "WG-43", "read-config", "-o", home.filePath("plant.cfg")},
                                home.path(), env);
    EXPECT_EQ(read.code, 0) << read.out.toStdString();
    EXPECT_TRUE(QFileInfo(home.filePath("plant.cfg")).size() > 0);
    EXPECT_EQ(filesUnder(root()), before);
    // With XDG_DATA_HOME removed, the log directory is expected under HOME's .local/share.
    EXPECT_TRUE(QDir(home.filePath(".local/share/wgconf/Log")).exists());
    // The templates stay where they are: nothing is copied per user, and a read-only command saves no settings.
    EXPECT_TRUE(QDir(home.filePath(".local/share/wgconf")).entryList({"*.dcfg"}).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(home.filePath(".config/wgconf/wgconf.conf")));
}

// The TCP link is a module of its own, installed apart from the programs: the installed command
// finds it and talks to a module behind a device server (the installed simulator on loopback).
TEST_F(Package, AnInstalledCommandTalksOverATcpLink)
{
    QTemporaryDir home;
    const QProcessEnvironment env = cleanEnv(home.path());
    const QString bin = root() + "/usr/bin";
    QProcess sim;
    sim.setProcessEnvironment(env);
    // Port 0 is passed, and the simulator's first stdout line is read as the endpoint it reports.
    // The loop below reads until it sees a newline, or until 10 s pass without new data.
    sim.start(bin + "/wgsim", {"--type", "WG-43", "--tcp", "0"});
    ASSERT_TRUE(sim.waitForStarted(10000));
    QByteArray first;
    while (!first.contains('\n') && sim.waitForReadyRead(10000))
        first += sim.readAllStandardOutput();
    const QString endpoint = QString::fromLatin1(first).trimmed();
    ASSERT_TRUE(endpoint.startsWith(QStringLiteral("tcp://127.0.0.1:"))) << first.toStdString();
    const Ran r = runProgram(bin + "/wgconf-cli", {"-p", endpoint, "-a", "247", "identify"}, home.path(), env);
    // The simulator is killed once the command has finished, whatever the command's result.
    sim.kill();
    sim.waitForFinished(5000);
    EXPECT_EQ(r.code, 0) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("WG-43"))) << r.out.toStdString();
}

TEST_F(Package, BashCompletionCompletesACommandAndAModuleType)
{
    const QString bash = QStandardPaths::findExecutable(QStringLiteral("bash"));
    ASSERT_FALSE(bash.isEmpty());
    QTemporaryDir home;
    QProcessEnvironment env = cleanEnv(home.path());
    // Putting the unpacked bin directory first on PATH makes the installed wgconf-cli the one
    // found by name.
    env.insert("PATH", root() + "/usr/bin:" + env.value("PATH"));
    const QString script = root() + "/usr/share/bash-completion/completions/wgconf-cli";
    struct Case {
        const char *words;
        int cword;
        const char *expected;
    };
    const Case cases[] = {
        {"wgconf-cli ide", 1, "identify"},
        {"wgconf-cli -p /dev/null read-c", 3, "read-config"},
        {"wgconf-cli --simulate WG-0", 2, "WG-01 WG-03 WG-05"},
        {"wgconf-cli show-config a.cfg --type WG-4", 4, "WG-41 WG-42 WG-43 WG-46"},
        {"wgconf-cli status --w", 2, "--watch"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.words);
        // set -e turns a failure while sourcing or running the completion function into a nonzero
        // exit. COMP_WORDS is split by bash, and COMP_CWORD indexes the word being completed: in
        // "wgconf-cli -p /dev/null read-c", index 3 is "read-c". The echo prints the candidates
        // separated by spaces.
        const QString cmd = QStringLiteral("set -e; source '%1'; COMP_WORDS=(%2); COMP_CWORD=%3; _wgconf_cli; echo \"${COMPREPLY[*]}\"")
                                .arg(script, QString::fromLatin1(c.words))
                                .arg(c.cword);
        const Ran r = runProgram(bash, {"--noprofile", "--norc", "-c", cmd}, {}, env);
        EXPECT_EQ(r.code, 0) << r.out.toStdString();
        // trimmed drops the newline added by echo before the candidates are compared.
        EXPECT_EQ(r.out.trimmed(), QString::fromLatin1(c.expected));
    }
}

// The zsh completion as zsh loads it: compinit finds it in the vendor directory, and a Tab in an
// interactive shell completes a command and lists the module types.
TEST_F(Package, ZshCompletionCompletesACommandAndAModuleType)
{
    const QString zsh = QStandardPaths::findExecutable(QStringLiteral("zsh"));
    // A missing zsh skips the test, whereas a missing bash above fails it.
    if (zsh.isEmpty())
        GTEST_SKIP() << "zsh is not installed (scripts/deps.sh installs it)";
    QTemporaryDir home;
    QProcessEnvironment env = cleanEnv(home.path());
    env.insert("PATH", root() + "/usr/bin:" + env.value("PATH"));
    const QString vendor = root() + "/usr/share/zsh/vendor-completions";
    struct Case {
        const char *line;
        const char *shown;
    };
    const Case cases[] = {
        {"wgconf-cli ide", "wgconf-cli identify"},
        {"wgconf-cli --simulate WG-0", "WG-01  WG-03  WG-05"},
        {"wgconf-cli show-config a.cfg --type WG-4", "WG-41  WG-42  WG-43  WG-46"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        // -f skips zsh's startup files. The driver script receives the vendor directory, the
        // command line and the expected listing, and the test relies only on its exit code.
        const Ran r = runProgram(zsh, {"-f", WG_SOURCE_DIR "/tests/integration/package/comptest.zsh", vendor,
                                       QString::fromLatin1(c.line), QString::fromLatin1(c.shown)},
                                 {}, env);
        EXPECT_EQ(r.code, 0) << r.out.toStdString();
    }
}
