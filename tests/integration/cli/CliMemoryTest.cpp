// Memory of the file commands on a large configuration file, as the kernel accounts the finished
// process (its peak resident memory), not as a clock sees it.
#include "ChildProcess.h"
#include "CliRunner.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#if defined(__SANITIZE_ADDRESS__)
#define WG_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define WG_UNDER_ASAN 1
#endif
#endif

namespace {

// One-line blocks of eight registers that do not continue each other: every sixteenth register of
// the IO Scanner area, round and round (blocks repeat, as in a file pasted together from several).
QByteArray configText(int blocks)
{
    QByteArray text;
    for (int i = 0; i < blocks; ++i) {
        const unsigned address = 0xC200 + (unsigned(i) * 16) % 0xE00;
        text += QByteArray::number(address, 16).toUpper() + ":";
        for (int k = 0; k < 8; ++k)
            text += (k ? ", " : " ") + QByteArray::number(0x1000 + (i + k) % 0x1000, 16).toUpper();
        text += "\r\n";
    }
    return text;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace

// show-config keeps what it prints, not a text per register: on 100 000 blocks its peak stays
// within three times the file's size above its peak on a one-block file.
TEST(CliMemory, ShowConfigPeakIsBoundedByTheFileSize)
{
#ifdef WG_UNDER_ASAN
    GTEST_SKIP() << "under AddressSanitizer the peak counts its quarantine of freed memory, not what the program holds";
#endif
    CliRunner cli;
    QTemporaryDir dir;
    const QString small = dir.filePath(QStringLiteral("small.cfg"));
    const QString large = dir.filePath(QStringLiteral("large.cfg"));
    const QByteArray largeText = configText(100000);
    ASSERT_TRUE(writeFile(small, configText(1)));
    ASSERT_TRUE(writeFile(large, largeText));
    const std::string home = cli.home().toStdString();
    const std::vector<std::string> env = {"HOME=" + home, "XDG_CONFIG_HOME=" + home + "/config",
                                          "XDG_DATA_HOME=" + home + "/share", "WGCONF_HOME=" + home + "/data"};
    auto showConfig = [&](const QString &file) {
        return childprocess::runProcess(
            {CliRunner::binary(QStringLiteral("wgconf-cli")).toStdString(), "show-config", file.toStdString(), "--type", "WG-43"},
            env);
    };
    const childprocess::ProcessRun base = showConfig(small);
    ASSERT_EQ(base.exitCode, 0);
    const childprocess::ProcessRun big = showConfig(large);
    ASSERT_EQ(big.exitCode, 0);
    EXPECT_FALSE(big.out.empty());   // the pages were printed
    const double fileMb = double(largeText.size()) / (1024.0 * 1024.0);
    EXPECT_LE(big.peakMb - base.peakMb, 3.0 * fileMb)
        << "peak " << big.peakMb << " MB against " << base.peakMb << " MB for one block; file " << fileMb << " MB";
}
