/*
 * Runs the logging hub against a temporary directory and a clock the fixture controls. Each AddLog
 * call appends one numbered line to a per-day cp1251 file under Log/ and emits a shorter copy
 * through the screenLine signal. The tests cover the line format, day rollover with a continuing
 * counter, two-line error entries that can also throw, and numbering under two threads. SetUp must
 * install the directory and clock before logging, and TearDown resets both so later tests do not
 * write into a deleted directory.
 */
#include "service/Cp1251.h"
#include "service/Log.h"
#include "service/WgError.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {
class LogFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        LogHub::setBaseDirectory(dir.path());
        // The lambda reads now at every call, so a test moves time by assigning now between log
        // calls.
        LogHub::setClock([this] { return now; });
    }
    void TearDown() override
    {
        // An empty function and an empty path restore the hub's own clock and directory.
        LogHub::setClock({});
        LogHub::setBaseDirectory(QString());
    }
    QString fileText(const QString &day) const
    {
        QFile f(dir.path() + QStringLiteral("/Log/") + day + QStringLiteral(".log"));
        if (!f.open(QIODevice::ReadOnly))
            return QString();
        // The file holds cp1251 bytes. A missing file gives an empty string, so content checks
        // fail rather than crash.
        return cp1251::decode(f.readAll());
    }

    QTemporaryDir dir;
    QDateTime now{QDate(2026, 12, 11), QTime(22, 40, 1, 123)};
};
} // namespace

TEST_F(LogFixture, FileLineFormatAndMissingDirectoryCreated)
{
    ASSERT_FALSE(QDir(dir.path() + QStringLiteral("/Log")).exists());
    QStringList screen;
    auto c = QObject::connect(&LogHub::instance(), &LogHub::screenLine, [&](const QString &l) { screen << l; });
    // The counter is shared and keeps rising across tests, so the expected number is derived from
    // its current value rather than fixed.
    const quint32 before = LogHub::counter();
    AddLog(QStringLiteral("Запись ПО: OK"));
    QObject::disconnect(c);

    // The number is printed in uppercase hex, zero-padded to four digits; if before is 9, the line
    // carries "000A".
    const QString expected = QStringLiteral("11.12.2026 22:40:01.123 %1 ")
                                 .arg(before + 1, 4, 16, QLatin1Char('0'))
                                 .toUpper();
    const QString text = fileText(QStringLiteral("2026_12_11"));
    ASSERT_TRUE(text.startsWith(expected)) << text.toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\S+ \\S+ [0-9A-F]{4,} \\d+ Запись ПО: OK\\n$")).match(text).hasMatch())
        << text.toStdString();
    ASSERT_EQ(screen.size(), 1);
    // The screen copy holds only the time to the second and the message.
    EXPECT_EQ(screen[0], QStringLiteral("22:40:01 Запись ПО: OK"));
}

TEST_F(LogFixture, MidnightSplitsFilesCounterContinues)
{
    // Two writes one millisecond either side of midnight must go to two day files.
    now = QDateTime(QDate(2026, 12, 11), QTime(23, 59, 59, 999));
    AddLog(QStringLiteral("before"));
    const quint32 first = LogHub::counter();
    now = QDateTime(QDate(2026, 12, 12), QTime(0, 0, 0, 1));
    AddLog(QStringLiteral("after"));
    EXPECT_EQ(LogHub::counter(), first + 1);
    EXPECT_TRUE(fileText(QStringLiteral("2026_12_11")).endsWith(QStringLiteral(" before\n")));
    const QString second = fileText(QStringLiteral("2026_12_12"));
    EXPECT_TRUE(second.endsWith(QStringLiteral(" after\n")));
    // The new day's file holds only the line written after midnight.
    EXPECT_EQ(second.count(QLatin1Char('\n')), 1);
}

TEST_F(LogFixture, ReportErrorLogsTwoLinesAndRaisesOnRequest)
{
    QStringList screen;
    auto c = QObject::connect(&LogHub::instance(), &LogHub::screenLine, [&](const QString &l) { screen << l; });
    // Both calls write the message, then the bracketed location on its own line. raiseError also
    // throws, joining the two with "\n".
    logError(QStringLiteral("boom"), QStringLiteral("TReadThread.FWriteCmd"));
    try {
        raiseError(QStringLiteral("bad"), QStringLiteral("ReadPortFromReg"));
        ADD_FAILURE() << "raise must throw";
    } catch (const WgError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("bad\n[ReadPortFromReg]"));
    }
    QObject::disconnect(c);
    ASSERT_EQ(screen.size(), 2); // one list entry per call
    const QStringList lines = fileText(QStringLiteral("2026_12_11")).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 4); // two physical lines per call, the second starting with "["
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral(" boom")));
    EXPECT_EQ(lines[1], QStringLiteral("[TReadThread.FWriteCmd]"));
    EXPECT_EQ(lines[3], QStringLiteral("[ReadPortFromReg]"));
}

TEST_F(LogFixture, ConcurrentCallsKeepDistinctNumbersAndEveryLine)
{
    constexpr int kPerThread = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < 2; ++t)
        threads.emplace_back([] {
            for (int i = 0; i < kPerThread; ++i)
                AddLog(QStringLiteral("line"));
        });
    for (auto &th : threads)
        th.join();
    const QStringList lines = fileText(QStringLiteral("2026_12_11")).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2 * kPerThread);
    QSet<QString> numbers;
    for (const QString &l : lines)
        numbers.insert(l.section(QLatin1Char(' '), 2, 2));
    EXPECT_EQ(numbers.size(), 2 * kPerThread);
}
