/*
 * Tests the text form of configuration images: parsing lines into address-and-values blocks,
 * reading many lines with the error position, splitting on line breaks, writing images back as
 * text, and reading files in pieces. Expected errors are built from two message prefixes plus the
 * offending trimmed line. The file tests point WGCONF_HOME at a temporary directory and reset the
 * paths before and after each test.
 */
#include "config/ConfigText.h"
#include "service/Log.h"
#include "service/Paths.h"
#include "service/WgError.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct LineCase {
    const char *name;
    QString line;
    QString error;           // empty: accepted
    TDataw expected;         // image after the line, when accepted
};

class ConfigLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(ConfigLine, TakesOrRefusesLine)
{
    const LineCase &c = GetParam();
    TDataw image;
    // An accepted line must leave exactly the expected image; a refused one must throw WgError
    // with the exact message and leave the image empty.
    if (c.error.isEmpty()) {
        ASSERT_NO_THROW(TakeConfigLine(image, c.line));
        EXPECT_EQ(image, c.expected);
    } else {
        try {
            TakeConfigLine(image, c.line);
            FAIL() << "line accepted";
        } catch (const WgError &e) {
            EXPECT_EQ(e.message(), c.error);
        }
        EXPECT_TRUE(image.empty());
    }
}

// The tests append the trimmed line to these prefixes; an empty or all-blank line gets the prefix
// alone.
const QString tooShort = QStringLiteral("Длина строки меньше допустимой: ");
const QString malformed = QStringLiteral("Данные не соответствует спецификации: ");

// Colon and comma both separate fields, and each separator must be followed by a blank, except
// that the separator before the last value is not checked. A trailing field under four digits is
// dropped, input is trimmed and case-insensitive, and five-digit values or registers past FFFF are
// refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConfigLine,
    ::testing::Values(
        LineCase{"three", "C060: 0001, 0002, 00FF", {}, {{0xC060, {1, 2, 0xFF}}}},
        LineCase{"one_value_no_check", "C060: 0001", {}, {{0xC060, {1}}}},
        LineCase{"address_only_empty_block", "C060:", {}, {{0xC060, {}}}},
        LineCase{"semicolon_after_address", "C060; 0001, 0002", malformed + "C060; 0001, 0002", {}},
        LineCase{"last_pair_unexamined", "C060: 0001, 0002; 0003", {}, {{0xC060, {1, 2, 3}}}},
        LineCase{"colon_and_comma_interchangeable", "C060, 0001: 0002, 0003", {}, {{0xC060, {1, 2, 3}}}},
        LineCase{"missing_blank", "C060: 0001,0002, 0003", malformed + "C060: 0001,0002, 0003", {}},
        LineCase{"short", "12", tooShort + "12", {}},
        LineCase{"empty", "", tooShort, {}},
        LineCase{"blanks_only", " \t\r", tooShort, {}},
        LineCase{"trimmed_lower_case", "\t c060: 00ff, 0A0b \x01", {}, {{0xC060, {0xFF, 0x0A0B}}}},
        LineCase{"error_names_trimmed_line", "  C0\t", tooShort + "C0", {}},
        LineCase{"partial_trailing_field_ignored", "C060: 0001, 00", {}, {{0xC060, {1}}}},
        LineCase{"non_hex_value", "C060: 00G1", malformed + "C060: 00G1", {}},
        LineCase{"non_hex_address", "C0X0: 0001", malformed + "C0X0: 0001", {}},
        // Limits: a value of five digits is not cut to four, no register past 0xFFFF.
        LineCase{"five_digit_value", "C001: 12345", malformed + "C001: 12345", {}},
        LineCase{"five_digit_last_of_two", "C001: 0001, 12345", malformed + "C001: 0001, 12345", {}},
        LineCase{"five_digit_middle", "C001: 12345, 0001", malformed + "C001: 12345, 0001", {}},
        LineCase{"last_register_ffff", "FFFE: 0001, 0002", {}, {{0xFFFE, {1, 2}}}},
        LineCase{"past_ffff", "FFFF: 0001, 0002", malformed + "FFFF: 0001, 0002", {}}),
    [](const auto &info) { return std::string(info.param.name); });

// A line extends a block only when its address equals the end of the last block: C060 follows C05E
// plus two values, while C063 starts a new block although an earlier block ends there.
TEST(ConfigLines, AppendsOnlyWhenTheLastBlockContinues)
{
    TDataw image;
    for (const char *line : {"C05E: 1111, 2222", "C060: 0001, 0002, 00FF", "D000: 0005", "C063: 0009",
                             "FFFE: 0001, 0002", "0000: 0003"})
        TakeConfigLine(image, QString::fromLatin1(line));
    const TDataw expected = {{0xC05E, {0x1111, 0x2222, 1, 2, 0xFF}},
                             {0xD000, {5}},
                             {0xC063, {9}},   // continues an earlier block, not the last one
                             {0xFFFE, {1, 2}},
                             {0x0000, {3}}};  // no 16-bit wrap onto 0xFFFE + 2
    EXPECT_EQ(image, expected);
}

TEST(ConfigLines, ErrorKeepsEarlierLinesAndNamesTheLine)
{
    TDataw image;
    // The empty second line is refused with the bare prefix; the first line stays taken, the third
    // is never read, and lineNumber counts from one.
    const ConfigReadResult r = TakeConfigLines(image, SplitConfigLines(QStringLiteral("C000: 0001\r\n\r\nC010: 0002\r\n")));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.lineNumber, 2);
    EXPECT_EQ(r.linesTaken, 1);
    EXPECT_EQ(r.error, tooShort);
    EXPECT_EQ(image, (TDataw{{0xC000, {1}}}));
}

TEST(ConfigLines, SplitsOnAnyLineBreak)
{
    EXPECT_EQ(SplitConfigLines(QStringLiteral("a\r\nb\nc\rd")), (QStringList{"a", "b", "c", "d"}));
    EXPECT_EQ(SplitConfigLines(QStringLiteral("a\r\n")), QStringList{"a"});
    EXPECT_EQ(SplitConfigLines(QStringLiteral("a\n\nb")), (QStringList{"a", "", "b"}));
    EXPECT_TRUE(SplitConfigLines(QString()).isEmpty());
}

TEST(ConfigWriter, WritesThirtyTwoValuesPerLineWithCrLf)
{
    TDatawRec block{0x0010, {}};
    // The 33 values force a second line whose address is the start plus 32 (0x10 + 0x20 = 0x30).
    for (int i = 0; i < 33; ++i)
        block.Values.push_back(std::uint16_t(0xAB00 + i));
    // The empty block at 2000 produces no line, and an image of only empty blocks gives empty
    // text.
    const QByteArray text = ConfigToText({block, {0x2000, {}}, {0xC060, {1, 2, 0xff}}});
    const QList<QByteArray> lines = text.split('\n');
    ASSERT_EQ(lines.size(), 4); // three lines and the empty rest after the last LF
    EXPECT_TRUE(lines[0].startsWith("0010: AB00, AB01, "));
    EXPECT_TRUE(lines[0].endsWith("AB1E, AB1F\r"));
    EXPECT_EQ(lines[1], "0030: AB20\r");
    EXPECT_EQ(lines[2], "C060: 0001, 0002, 00FF\r");
    EXPECT_TRUE(lines[3].isEmpty());
    EXPECT_TRUE(ConfigToText({}).isEmpty());
    EXPECT_TRUE(ConfigToText({{0x1000, {}}}).isEmpty());
}

TEST(ConfigWriter, RoundTripKeepsBlocksButMergesTouchingOnes)
{
    TDataw image;
    for (int b = 0; b < 6; ++b) {
        // Starts are spaced 0x1007 apart and lengths run from 40 to 105 values, so blocks span
        // several 32-value lines without touching one another.
        TDatawRec rec{std::uint16_t(0x1000 * b + 7 * b), {}};
        for (int i = 0; i < 40 + 13 * b; ++i)
            rec.Values.push_back(std::uint16_t(b * 7919 + i * 31337));
        image.push_back(rec);
    }
    image.push_back({0xC000, {1, 2, 3}});
    image.push_back({0xC003, {4}}); // starts where the previous one ends

    TDataw back;
    const ConfigReadResult r = TakeConfigLines(back, SplitConfigLines(DecodeConfigBytes(ConfigToText(image))));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    // The last two blocks come back as one, because written lines are read with the continuation
    // rule.
    TDataw expected(image.begin(), image.end() - 2);
    expected.push_back({0xC000, {1, 2, 3, 4}});
    EXPECT_EQ(back, expected);
}

TEST(ConfigWriter, SaveNameGetsCfgUnlessItEndsInExactlyCfg)
{
    // Only a lowercase .cfg at the very end is kept; .CFG or .cfg inside the name gets .cfg
    // appended.
    EXPECT_EQ(CfgFileNameForSave("plant"), "plant.cfg");
    EXPECT_EQ(CfgFileNameForSave("plant.CFG"), "plant.CFG.cfg");
    EXPECT_EQ(CfgFileNameForSave("plant.cfg"), "plant.cfg");
    EXPECT_EQ(CfgFileNameForSave("/x/y.cfg.bak"), "/x/y.cfg.bak.cfg");
}

TEST(ConfigWriter, CrcConfigTextConcatenatesStartsAndValues)
{
    // Each block contributes its start address and then its values as four uppercase hex digits,
    // with no separators; an empty block contributes only its address.
    EXPECT_EQ(CrcConfigText({{0xC060, {1, 0xabcd}}, {0x0010, {}}}), "C0600001ABCD0010");
}

class ConfigFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        qputenv("WGCONF_HOME", dir.path().toUtf8());
        wgpaths::resetForTests();
        LogHub::setBaseDirectory(dir.path());
        // With receiver as the context object, the connection is dropped when the fixture is
        // destroyed, so later tests' log lines do not reach it.
        QObject::connect(&LogHub::instance(), &LogHub::screenLine, &receiver,
                         [this](const QString &l) { log << l; });
    }
    void TearDown() override
    {
        qunsetenv("WGCONF_HOME");
        wgpaths::resetForTests();
    }
    QByteArray fileBytes(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    QTemporaryDir dir;
    QObject receiver;
    QStringList log;
};

TEST_F(ConfigFiles, RelativeNameLandsInDataDirAndReplacesTheFile)
{
    // The old file is larger than the new content, so leftover bytes would show if the old content
    // were not discarded.
    const QString path = dir.filePath("plant.cfg");
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write(QByteArray(5000, 'x'));
    old.close();

    ASSERT_TRUE(Write_DataW_To_File("plant.cfg", {{0xC001, {0x000A, 0x0064}}}));
    EXPECT_EQ(fileBytes(path), "C001: 000A, 0064\r\n");
    ASSERT_TRUE(Write_DataW_To_File(path, {}));
    EXPECT_EQ(fileBytes(path), "");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1); // no temp files left
}

TEST_F(ConfigFiles, WriteFailureIsReportedNotThrown)
{
    bool ok = true;
    // A missing parent directory makes the write fail; the failure shows as a false return and a
    // log line naming the routine, not as an exception.
    EXPECT_NO_THROW(ok = Write_DataW_To_File(dir.filePath("no/such/dir/a.cfg"), {{1, {2}}}));
    EXPECT_FALSE(ok);
    ASSERT_FALSE(log.isEmpty());
    EXPECT_TRUE(log.join('\n').contains("[TfrmMain.Write_DataW_To_File]"));
}

TEST_F(ConfigFiles, ReadsCp1251AndReportsUnopenableFile)
{
    const QString path = dir.filePath("a.cfg");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The third line is too short, and the two good lines before it merge into one block at C000.
    f.write("C000: 0001\r\nC001: 0002\r\nC0\xC0\xC1\r\n");   // cp1251 letters in the bad line
    f.close();
    TDataw image;
    ConfigReadResult r = ReadConfigFile(path, image);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.opened);
    EXPECT_EQ(r.lineNumber, 3);
    EXPECT_EQ(r.error, tooShort + QStringLiteral("C0АБ"));
    EXPECT_EQ(image, (TDataw{{0xC000, {1, 2}}}));

    r = ReadConfigFile(dir.filePath("missing.cfg"), image);
    EXPECT_FALSE(r.opened);
    EXPECT_FALSE(r.error.isEmpty());
}

// The file is read in pieces, not whole: a line, a CR LF or a UTF-8 byte order mark cut by a
// piece's edge reads as from the whole text, and a bad line is named by its number.
TEST_F(ConfigFiles, ReadsLargeFilesAsTheWholeTextReads)
{
    struct Case {
        const char *name;
        QByteArray prefix;
        bool badLineAtEnd;
    };
    for (const Case &c : {Case{"cp1251", {}, false}, Case{"utf-8 mark", "\xEF\xBB\xBF", false}, Case{"bad last line", {}, true}}) {
        SCOPED_TRACE(c.name);
        QByteArray bytes = c.prefix;
        int i = 0;
        auto line = [&](const QByteArray &tail) {
            // Addresses step by three and wrap every 4000 lines, and a line holds at most two
            // values, so no line continues the previous block.
            bytes += QByteArray::number(0xC000 + 3 * (i++ % 4000), 16).toUpper() + ": 0001" + tail;
        };
        // Lines ending every way; at each piece's edge (64 KiB) a CR LF cut between CR and LF
        // (blanks before a break are trimmed off the line).
        for (const qsizetype edge : {64 * 1024, 128 * 1024, 192 * 1024}) {
            const char *breaks[] = {", 0002\r\n", ", 0002\n", ", 0002\r"};
            while (bytes.size() < edge - 40)
                line(breaks[i % 3]);
            // The padding is edge − 1 − size − 10, where 10 covers the address, colon, blank and
            // value, so the CR is the piece's last byte and the LF the next piece's first.
            line(QByteArray(edge - 1 - bytes.size() - 10, ' ') + "\r\n");
        }
        line("\r\n");
        // In the bad case the file ends with a too-short line carrying cp1251 bytes and no line
        // break, so the final unterminated line must be parsed too.
        bytes += c.badLineAtEnd ? "C0\xC0\xC1" : "";
        const QString path = dir.filePath("large.cfg");
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        f.close();
        TDataw streamed, whole;
        const ConfigReadResult r = ReadConfigFile(path, streamed);
        const ConfigReadResult w = TakeConfigLines(whole, SplitConfigLines(DecodeConfigBytes(bytes)));
        EXPECT_EQ(r.ok, w.ok);
        EXPECT_EQ(r.linesTaken, w.linesTaken);
        EXPECT_EQ(r.lineNumber, w.lineNumber);
        EXPECT_EQ(r.error, w.error);
        EXPECT_EQ(streamed, whole);
        EXPECT_GT(r.linesTaken, 5000);
    }
}

} // namespace
