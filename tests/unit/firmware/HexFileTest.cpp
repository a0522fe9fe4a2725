/*
 * Exercises the Intel HEX reader. ReadHexLines turns text lines into a list of write pieces,
 * merging contiguous data records and splitting at type-4 records. It reports the first bad line
 * with a 1-based number and drops every piece it had gathered. With HexNames::Recognise it also
 * finds the OS and user task names and builds a table entry. LoadAndWritePO reads a file from disk
 * and hands the pieces to the post callback only when the file parsed and holds data. LogCapture
 * records the screen log so the tests can compare the exact messages.
 */
#include "HexTestUtil.h"

#include "firmware/HexFile.h"

#include <QFile>
#include <QTemporaryDir>

namespace {
// The end-of-file record: no data, type 01, and FF as its check sum.
const QString kEof = QStringLiteral(":00000001FF");

// Every call uses the same path, so log texts and the table's file name are fixed. Names are
// ignored unless a test asks for recognition, which keeps the name log lines out.
HexLoadResult read(const QStringList &lines, HexNames names = HexNames::Ignore)
{
    return ReadHexLines(lines, QStringLiteral("/fw/app.hex"), names);
}

// One rejected line. The name becomes the test name suffix, and the expected message is the prefix
// followed by the line's own text.
struct BadLine {
    const char *name;
    QString line;
    const char *prefix;
};

class HexBadLine : public ::testing::TestWithParam<BadLine> {};

// A bad second line must reject the file and leave nothing of the first line to be written.
TEST_P(HexBadLine, RejectsWithMessageNamingTheLine)
{
    LogCapture log;
    const BadLine &c = GetParam();
    const HexLoadResult r = read({hexRecord(0x0000, 0, bytesFrom(1, 16)), c.line, kEof});
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error->message, QString::fromUtf8(c.prefix) + c.line);
    EXPECT_EQ(r.error->lineNumber, 2);
    EXPECT_TRUE(r.pieces.empty());
}

// Swaps only the last two hex digits, the check sum byte, so the rest of the record stays well
// formed.
QString withChecksum(const QString &good, const char *checksum)
{
    return good.left(good.size() - 2) + QLatin1String(checksum);
}

// The lambda names each case after its name field, so those names must be unique identifiers. A
// record followed by a single space is refused as the wrong length rather than trimmed, and bad
// hex digits surface as a check sum error.
INSTANTIATE_TEST_SUITE_P(
    Records, HexBadLine,
    ::testing::Values(
        BadLine{"short", QStringLiteral(":0000000"), "Длина строки меньше допустимой: "},
        BadLine{"empty", QString(), "Длина строки меньше допустимой: "},
        BadLine{"noColon", QStringLiteral("0000000100FF"), "Первый байт не соответствует спецификации: "},
        BadLine{"countTooBig", QStringLiteral(":02001000AB43"), "Не корректная длина строки: "},
        BadLine{"trailingBlank", hexRecord(0x10, 0, bytesFrom(0, 4)) + QLatin1Char(' '), "Не корректная длина строки: "},
        BadLine{"badChecksum", withChecksum(hexRecord(0x10, 0, bytesFrom(0, 4)), "00"),
                "Не корректная контрольная сумма строки: "},
        // "ZZ" would read as 0x00 and match the sum of a record holding 0x00
        BadLine{"nonHexData", QStringLiteral(":01001000ZZEF"), "Не корректная контрольная сумма строки: "}),
    [](const ::testing::TestParamInfo<BadLine> &i) { return std::string(i.param.name); });

// Record a covers 0x0000-0x000F, so b at 0x0010 continues it and both land in one 32-byte piece.
TEST(HexReader, MergesContiguousRecordsAndSplitsAtTypeFour)
{
    LogCapture log;
    const QByteArray a = bytesFrom(0x00, 16), b = bytesFrom(0x10, 16), c = bytesFrom(0x20, 4);
    const HexLoadResult joined = read({hexRecord(0x0000, 0, a), hexRecord(0x0010, 0, b), kEof});
    ASSERT_TRUE(joined.ok());
    ASSERT_EQ(joined.pieces.size(), 1u);
    EXPECT_EQ(joined.pieces[0], (TDataToWriteRec{0x0000, 0, a + b}));

    const QByteArray upper("\x00\x08", 2);
    // A type-4 record becomes a piece of its own and closes the running piece, so b does not join
    // a even though 0x0010 follows it. b ends at 0x001F and c at 0x0020 continues it, while the
    // next c at 0x0030 leaves a gap after 0x0023.
    const HexLoadResult split = read({hexRecord(0x0000, 0, a), hexRecord(0x0000, 4, upper),
                                      hexRecord(0x0010, 0, b), hexRecord(0x0020, 0, c),
                                      hexRecord(0x0030, 0, c), // gap: its own piece
                                      hexRecord(0x0000, 5, bytesFrom(0, 4)), hexRecord(0x0000, 3, {}), kEof});
    ASSERT_TRUE(split.ok());
    // Start addresses (03, 05) write nothing.
    const TDataToWrite expected = {{0x0000, 0, a}, {0x0000, 4, upper}, {0x0010, 0, b + c}, {0x0030, 0, c}};
    EXPECT_EQ(split.pieces, expected);
    EXPECT_TRUE(split.endRecordSeen);
}

// Detailed logging is on so the end record's log line appears. The garbage line and the record
// after the end record are never parsed, so only 8 bytes come back.
TEST(HexReader, EndRecordStopsReadingAndLaterLinesAreIgnored)
{
    LogCapture log(true);
    const HexLoadResult r = read({hexRecord(0x0000, 0, bytesFrom(0, 8)), kEof, QStringLiteral("garbage"),
                                  hexRecord(0x0008, 0, bytesFrom(8, 8))});
    ASSERT_TRUE(r.ok());
    ASSERT_EQ(r.pieces.size(), 1u);
    EXPECT_EQ(r.pieces[0].Data.size(), 8);
    EXPECT_TRUE(log.has(QStringLiteral("Конец файла данных")));
}

// Two bytes, high byte first, the order in which address records carry their value.
QByteArray be16(int v) { return QByteArray(1, char((v >> 8) & 0xFF)) + QByteArray(1, char(v & 0xFF)); }
// The expected type-4 piece at address 0, carrying the given upper 16 address bits.
TDataToWriteRec upperPiece(int upper) { return TDataToWriteRec{0, 4, be16(upper)}; }

// Addressing records: segments land at segment x 16, start addresses write nothing, a file cut
// before its end, an unknown type or data past 4 GiB is refused with the line it stops at.
TEST(HexReader, AddressRecordsAndWholeFiles)
{
    LogCapture log;
    const QByteArray d = bytesFrom(0x40, 8);
    struct Case {
        const char *name;
        QStringList lines;
        TDataToWrite pieces;   // when accepted
        int badLine;           // 0: accepted
        const char *message;   // start of the error
    };
    // Segment 0x0100 gives base 0x1000, so offset 0x0010 lands at 0x1010 with no type-4 piece.
    // Segment 0x1234 gives 0x12344, split into upper 0x0001 and lower 0x2344. With segment 0x1000
    // (base 0x10000), eight bytes at 0xFFFC put four at 0xFFFC and wrap the other four to 0x0000
    // under the same upper word. A type-4 record after a segment drops the segment base. Upper
    // 0xFFFF with eight bytes at 0xFFFC would end past 0xFFFFFFFF.
    const Case cases[] = {
        {"segment below 64K", {hexRecord(0, 2, be16(0x0100)), hexRecord(0x0010, 0, d), kEof},
         {{0x1010, 0, d}}, 0, ""},
        {"segment above 64K", {hexRecord(0, 2, be16(0x1234)), hexRecord(0x0004, 0, d), kEof},
         {upperPiece(0x0001), {0x2344, 0, d}}, 0, ""},
        {"segment offset wraps inside the segment", {hexRecord(0, 2, be16(0x1000)), hexRecord(0xFFFC, 0, d), kEof},
         {upperPiece(0x0001), {0xFFFC, 0, d.left(4)}, {0x0000, 0, d.mid(4)}}, 0, ""},
        {"linear after segment", {hexRecord(0, 2, be16(0x1000)), hexRecord(0, 4, be16(0x0008)), hexRecord(0, 0, d), kEof},
         {upperPiece(0x0008), {0x0000, 0, d}}, 0, ""},
        {"start addresses ignored",
         {hexRecord(0, 3, bytesFrom(1, 4)), hexRecord(0, 0, d), hexRecord(0, 5, bytesFrom(1, 4)), kEof},
         {{0x0000, 0, d}}, 0, ""},
        {"cut before the end record", {hexRecord(0, 0, d), hexRecord(8, 0, d)}, {}, 2, "Нет записи конца файла"},
        {"empty file", {}, {}, 0, "Нет записи конца файла"},
        {"unknown record type", {hexRecord(0, 0, d), hexRecord(0, 6, d), kEof}, {}, 2, "Неизвестный тип записи 06: "},
        {"address record of the wrong length", {hexRecord(0, 4, bytesFrom(0, 3)), kEof}, {}, 1,
         "Не корректная длина записи адреса: "},
        {"data past 4 GiB", {hexRecord(0, 4, be16(0xFFFF)), hexRecord(0xFFFC, 0, d), kEof}, {}, 2,
         "Данные выходят за пределы адресного пространства 4 ГБ: "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const HexLoadResult r = read(c.lines);
        // An empty message marks an accepted case. The empty file fails with badLine 0, so badLine
        // alone cannot decide acceptance.
        if (!*c.message) {
            ASSERT_TRUE(r.ok()) << r.error->message.toStdString();
            EXPECT_EQ(r.pieces, c.pieces);
            continue;
        }
        ASSERT_FALSE(r.ok());
        EXPECT_TRUE(r.error->message.startsWith(QString::fromUtf8(c.message))) << r.error->message.toStdString();
        // A missing end record is reported at the count of lines read: 2 for the cut file, 0 for
        // the empty one.
        EXPECT_EQ(r.error->lineNumber, c.badLine);
        EXPECT_TRUE(r.pieces.empty());
    }
    // The last byte below 4 GiB is fine.
    EXPECT_TRUE(read({hexRecord(0, 4, be16(0xFFFF)), hexRecord(0xFFF8, 0, d), kEof}).ok());
}

// A record ending in F0, then the marker record at 0x0010 pointing to the names.
QStringList osAndTaskFile(const QByteArray &marker)
{
    // Fifteen bytes plus F0 fill 0x0000-0x000F, so the marker record at 0x0010 follows directly
    // and joins the same piece.
    QByteArray pre = bytesFrom(0x30, 15);
    pre.append(char(0xF0));
    QByteArray osName("WG OS v2.");
    QByteArray tail("17");
    tail.append('\0');
    // The 9-byte OS text at 0x12A0 ends at 0x12A8, so the record at 0x12A9 continues it. The name
    // is read across both records up to the zero byte.
    return {hexRecord(0x0000, 0, pre),
            hexRecord(0x0010, 0, marker),
            // the OS name runs on across two lines
            hexRecord(0x12A0, 0, osName),
            hexRecord(0x12A9, 0, tail),
            hexRecord(0x1300, 0, QByteArray("Task\xc0\0", 6)),
            kEof};
}

TEST(HexNameRecognition, OperatingSystemWithUserTask)
{
    LogCapture log;
    // Byte 0 of the marker is zero here, so both names come out and are logged, the OS line first.
    const HexLoadResult r = read(osAndTaskFile(QByteArray("\x00\xA0\x12\x55\x00\x13", 6)), HexNames::Recognise);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.osName, QStringLiteral("WG OS v2.17"));
    EXPECT_EQ(r.userTaskName, QStringLiteral("TaskА")); // 0xC0 is Cyrillic А in code page 1251
    ASSERT_TRUE(r.table);
    EXPECT_EQ(r.table->filename, QStringLiteral("app.hex"));
    EXPECT_EQ(r.table->firmwareRevision, QStringLiteral("WG OS v2.17"));
    EXPECT_EQ(r.table->userApplicationName, QStringLiteral("TaskА"));
    EXPECT_TRUE(r.recognised);
    EXPECT_EQ(log.lines(), (QStringList{
                               QStringLiteral("Из файла /fw/app.hex загружена операционная система \"WG OS v2.17\""),
                               QStringLiteral("Из файла /fw/app.hex загружена задача пользователя \"TaskА\""),
                           }));
}

TEST(HexNameRecognition, OperatingSystemOnlyWhenByteZeroIsNotZero)
{
    LogCapture log;
    // Only marker byte 0 differs from the previous test, and it suppresses the user task. The
    // table shows a dash in its place, and only the OS line is logged.
    const HexLoadResult r = read(osAndTaskFile(QByteArray("\x01\xA0\x12\x55\x00\x13", 6)), HexNames::Recognise);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.osName, QStringLiteral("WG OS v2.17"));
    EXPECT_FALSE(r.userTaskName);
    EXPECT_EQ(r.table->userApplicationName, QStringLiteral("-"));
    EXPECT_EQ(log.lines().size(), 1);
}

TEST(HexNameRecognition, UserTaskOnlyAndUnrecognisedFiles)
{
    LogCapture log;
    QByteArray pre = bytesFrom(0, 3);
    pre.append(char(0xF0));
    // Here F0 sits at 0x0003 and only two marker bytes are given, at 0x0014. The task name at
    // 0x0200 is still found, while the OS revision falls back to a dash.
    const HexLoadResult task = read({hexRecord(0x0000, 0, pre), hexRecord(0x0014, 0, QByteArray("\x00\x02", 2)),
                                     hexRecord(0x0200, 0, QByteArray("Pump\0", 5)), kEof},
                                    HexNames::Recognise);
    ASSERT_TRUE(task.ok());
    EXPECT_FALSE(task.osName);
    EXPECT_EQ(task.table->firmwareRevision, QStringLiteral("-"));
    EXPECT_EQ(task.table->userApplicationName, QStringLiteral("Pump"));
    EXPECT_EQ(log.lines(), QStringList{QStringLiteral("Из файла /fw/app.hex загружена задача пользователя \"Pump\"")});

    // No marker at all: still loaded, only the format line is logged.
    log.clear();
    const HexLoadResult plain = read({hexRecord(0x0014, 0, QByteArray("\x00\x02", 2)), kEof}, HexNames::Recognise);
    ASSERT_TRUE(plain.ok());
    EXPECT_EQ(plain.pieces.size(), 1u);
    EXPECT_FALSE(plain.table);
    EXPECT_EQ(log.lines(), QStringList{QStringLiteral("/fw/app.hex - файл не соответствует формату ПО для модулей WG")});
}

// Covers the disk path. A good file is read once and posted with its whole piece list. A bad file
// or a file without data returns an error and never calls post.
TEST(HexFile, ReadsCrLfFileAndPostsOnlyGoodFiles)
{
    LogCapture log(true);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString good = dir.filePath(QStringLiteral("good.hex"));
    const QString bad = dir.filePath(QStringLiteral("bad.hex"));
    auto write = [](const QString &path, const QByteArray &text) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    };
    const QString rec = hexRecord(0x0100, 0, bytesFrom(0xA0, 3));
    // The CRLF endings must be stripped, whereas the trailing-space case above shows that other
    // trailing characters are not.
    write(good, (rec + QStringLiteral("\r\n") + kEof + QStringLiteral("\r\n")).toLatin1());
    write(bad, (rec + QStringLiteral("\n:0100\n")).toLatin1());

    int posted = 0;
    TDataToWrite got;
    auto post = [&](const TDataToWrite &l) { ++posted; got = l; };
    EXPECT_TRUE(LoadAndWritePO(good, post).ok());
    EXPECT_EQ(posted, 1);
    EXPECT_EQ(got, (TDataToWrite{{0x0100, 0, bytesFrom(0xA0, 3)}}));
    // With detailed logging, the record dump follows the end-of-file line: type, offset and length
    // in hex, then the data bytes on an indented line.
    EXPECT_EQ(log.lines(), (QStringList{QStringLiteral("Запись ПО в контроллер"), QStringLiteral("Конец файла данных"),
                                        QStringLiteral("RecType: 00 Offset: 0100 DataLen: 0003"),
                                        QStringLiteral("          A0A1A2")}));

    const HexLoadResult r = LoadAndWritePO(bad, post);
    EXPECT_EQ(posted, 1); // nothing posted for a bad file
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error->lineNumber, 2);
    // ReportHexError appends the action context on its own line after the message.
    EXPECT_EQ(ReportHexError(*r.error),
              QStringLiteral("Длина строки меньше допустимой: :0100\n[TfrmMain.actWritePOExecute]"));

    // A file with only the end record parses, but its empty list would mean "delete the user task".
    const QString empty = dir.filePath(QStringLiteral("empty.hex"));
    write(empty, (kEof + QStringLiteral("\n")).toLatin1());
    // The end-only file passes parsing, but LoadAndWritePO refuses it, names the full path and
    // still does not call post.
    const HexLoadResult none = LoadAndWritePO(empty, post);
    EXPECT_EQ(posted, 1);
    ASSERT_FALSE(none.ok());
    EXPECT_EQ(none.error->message, QStringLiteral("Файл не содержит данных ПО: ") + empty);
}
} // namespace
