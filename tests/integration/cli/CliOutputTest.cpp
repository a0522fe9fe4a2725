// Output files of wgconf-cli: written whole or not at all, devices and FIFOs written into,
// "-" the standard output, every failure in the day's log.
#include "CliRunner.h"
#include "service/Cp1251.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <thread>

namespace {
const QString kTemplate = QStringLiteral(WG_SOURCE_DIR "/templates/43.dcfg");

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString dayLog(const CliRunner &cli)
{
    QString all;
    for (const QFileInfo &fi : QDir(cli.home() + "/data/Log").entryInfoList(QDir::Files))
        all += cp1251::decode(readAll(fi.filePath()));
    return all;
}

QStringList applyArgs(const QString &out) { return {"apply-config", kTemplate, "--type", "WG-43", "-o", out}; }
} // namespace

TEST(CliOutput, ApplyConfigWritesWholeFilesOnly)
{
    QTemporaryDir dir;
    CliRunner cli;
    const QString good = dir.filePath("good.cfg");
    const CliRun ref = cli.run(applyArgs(good));
    ASSERT_EQ(ref.exitCode, 0) << ref.err.toStdString();
    const QByteArray expected = readAll(good);
    ASSERT_GT(expected.size(), 4096);

    // "-": the configuration on stdout, no file named "-".
    const CliRun toStdout = cli.run(applyArgs("-"));
    EXPECT_EQ(toStdout.exitCode, 0) << toStdout.err.toStdString();
    EXPECT_EQ(toStdout.out.toUtf8(), expected);
    EXPECT_FALSE(QFileInfo::exists(QDir::current().filePath("-")));

    // A full disk: exit 1 with the reason, the old file whole, the failure in the log.
    const QString old = dir.filePath("old.cfg");
    {
        QFile f(old);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("C001: 0001, 0002\r\n");
    }
    CliRunner full;
    full.setFileSizeLimit(2048);
    const CliRun r = full.run(applyArgs(old));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(old)) << r.err.toStdString();
    EXPECT_EQ(readAll(old), QByteArray("C001: 0001, 0002\r\n"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2); // no temporary file left
    EXPECT_TRUE(dayLog(full).contains(old)) << dayLog(full).toStdString();

    // A device that is full.
    EXPECT_EQ(cli.run(applyArgs("/dev/full")).exitCode, 1);
}

TEST(CliOutput, FifoIsWrittenInto)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath("pipe");
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QByteArray got;
    std::thread reader([&] { got = readAll(fifo); });
    CliRunner cli;
    const CliRun r = cli.run(applyArgs(fifo));
    reader.join();
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(got.startsWith("C001: ")) << got.left(80).toStdString();
    struct stat st{};
    ASSERT_EQ(stat(QFile::encodeName(fifo).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}
