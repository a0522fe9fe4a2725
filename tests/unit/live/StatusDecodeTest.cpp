/*
 * Checks DecodeStatus, which turns a module type, a block of 16-bit status registers and a decimal
 * separator into a StatusReport of captioned rows and named tables. Tests build register blocks
 * with block() or by hand, decode them, then look up a row by caption with rowValue or a table by
 * view name with tableOf. The parameterised StatusRows suite covers single row texts per type. The
 * other tests cover the caption lists and heights per type, the input, counter, output and
 * analogue tables, blocks shorter than the type's length, and the JSON form made by
 * StatusReportJson.
 */
#include "live/StatusReport.h"
#include "service/ModuleTypes.h"

#include <QJsonArray>
#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

namespace {
// Passed to DecodeStatus as the separator; the expected texts 23,5 and 20,000 мА depend on it, and
// AnalogueText given "." prints a point instead.
const QString kComma = QStringLiteral(",");

// A status block of the type's full length with the given registers set.
std::vector<quint16> block(ModuleType type, std::initializer_list<std::pair<int, quint16>> regs)
{
    // The length comes from ModuleInfo(type).statusRegisters, so each decode sees a block of the
    // size the type declares; registers not named stay 0.
    std::vector<quint16> b(std::size_t(ModuleInfo(type).statusRegisters), 0);
    // at() throws on a register index past the type's length, so a bad case fails instead of
    // writing out of range.
    for (const auto &[n, v] : regs)
        b.at(std::size_t(n)) = v;
    return b;
}

QString rowValue(const StatusReport &r, const QString &caption)
{
    // Returns the first row whose caption matches. On no match ADD_FAILURE records a non-fatal
    // failure and an empty string comes back, so the calling test goes on.
    for (const StatusRow &row : r.rows)
        if (row.caption == caption)
            return row.value;
    ADD_FAILURE() << "no row " << caption.toStdString();
    return {};
}

StatusTable tableOf(const StatusReport &r, const QString &view)
{
    // Same lookup by view name; a miss records a failure and returns a default table.
    for (const StatusTable &t : r.tables)
        if (t.viewName == view)
            return t;
    ADD_FAILURE() << "no table " << view.toStdString();
    return {};
}

// One StatusRows case: registers to set as index and value, the caption of the row to read, and
// its expected text.
struct RowCase {
    ModuleType type;
    std::vector<std::pair<int, quint16>> regs;
    const char *caption;
    const char *expected;
};

class StatusRows : public ::testing::TestWithParam<RowCase> {};
} // namespace

TEST_P(StatusRows, ValueText)
{
    const RowCase &c = GetParam();
    // Built the same way as block(), from the case's registers.
    std::vector<quint16> b(std::size_t(ModuleInfo(c.type).statusRegisters), 0);
    for (const auto &[n, v] : c.regs)
        b.at(std::size_t(n)) = v;
    EXPECT_EQ(rowValue(DecodeStatus(c.type, b, kComma), QString::fromUtf8(c.caption)), QString::fromUtf8(c.expected));
}

// Register 0: bit 0 picks the mode text and bit 4 the application text, so 0x0011 gives both set
// texts and 0x0001 leaves the application absent. Register 1 bits 0 to 3 give reset causes (0x000E
// sets three). Bits 8 to 12 name memory chips 1 to 5 on WG41..43, so 0x1100 lists 1,5. Temperature
// 0xFFCE is −50 tenths, shown as -5. In the clock case R9 0x0C2D gives 12:45 from its high and low
// bytes, and R11 0x1A03 gives year 2026 and month 03.
INSTANTIATE_TEST_SUITE_P(
    Cases, StatusRows,
    ::testing::Values(
        RowCase{ModuleType::WG01, {{0, 0x0011}}, "Режим", "Работа"}, RowCase{ModuleType::WG01, {{0, 0x0011}}, "Приложение", "Присутствует"},
        RowCase{ModuleType::WGXU, {{0, 0x0000}}, "Режим", "Останов"}, RowCase{ModuleType::WGXU, {{0, 0x0001}}, "Приложение", "Отсутствует"},
        // reset causes: the spacing differs by type, texts are joined with nothing in between
        RowCase{ModuleType::WG41, {{1, 0x0005}}, "Перезагрузка", "По питанию По сторожевому таймеру"},
        RowCase{ModuleType::WG43, {{1, 0x0005}}, "Перезагрузка", "По питаниюПо сторожевому таймеру"},
        RowCase{ModuleType::WG05, {{1, 0x000E}}, "Перезагрузка", "Программная По сторожевому таймеру По переполнению стека"},
        RowCase{ModuleType::WG01, {{1, 0x000E}}, "Перезагрузка", "Программная По сторожевому таймеруПо переполнению стека"},
        RowCase{ModuleType::WG03, {{1, 0x000A}}, "Перезагрузка", "Программная По переполнению стека"},
        RowCase{ModuleType::WGXR, {{1, 0x0002}}, "Перезагрузка", "Программная "},
        RowCase{ModuleType::WG42, {{1, 0x0000}}, "Перезагрузка", ""},
        // bit 4 means something different per type
        RowCase{ModuleType::WG01, {{1, 0x0010}}, "DataFRAM", "Неисправна"}, RowCase{ModuleType::WG05, {{1, 0x0010}}, "Состояние АЦП", "Неисправна"},
        RowCase{ModuleType::WG42, {{1, 0x0010}}, "Состояние батареи", "Неисправна"}, RowCase{ModuleType::WGXU, {{1, 0x0000}}, "Состояние батареи", "Норма"},
        // memory chips of WG-41..43
        RowCase{ModuleType::WG43, {{1, 0x1100}}, "DataFRAM", "Ошибка м/с: 1,5"}, RowCase{ModuleType::WG43, {{1, 0x0000}}, "DataFRAM", "Норма"},
        RowCase{ModuleType::WG41, {{1, 0x1F00}}, "DataFRAM", "Ошибка м/с: 1,2,3,4,5"},
        RowCase{ModuleType::WG41, {{1, 0x00FF}}, "DataFRAM", "Норма"},
        RowCase{ModuleType::WGXU, {{1, 0x0800}}, "DataFRAM счетчиков", "Ошибка м/с для счетчиков"},
        RowCase{ModuleType::WGXU, {{1, 0x0800}}, "DataFRAM", "Норма"}, RowCase{ModuleType::WGXR, {{1, 0x0100}}, "DataFRAM", "Ошибка м/с"},
        RowCase{ModuleType::WGXR, {{1, 0x0100}}, "DataFRAM счетчиков", "Норма"},
        // temperature: signed tenths, shortest form
        RowCase{ModuleType::WG41, {{2, 0xFFCE}}, "Датчик температуры", "-5"}, RowCase{ModuleType::WG42, {{2, 235}}, "Датчик температуры", "23,5"},
        RowCase{ModuleType::WG43, {{2, 250}}, "Датчик температуры", "25"}, RowCase{ModuleType::WG43, {{2, 0xFFFB}}, "Датчик температуры", "-0,5"},
        RowCase{ModuleType::WG41, {{1, 0x0040}, {2, 235}}, "Датчик температуры", "Неисправен"},
        // clock R8..R11
        RowCase{ModuleType::WG43, {{8, 0x1E32}, {9, 0x0C2D}, {10, 0x0F00}, {11, 0x1A03}}, "Часы реал. времени", "15.03.2026 12:45:30"},
        RowCase{ModuleType::WGXU, {{8, 0x1E32}, {9, 0x0C2D}, {10, 0x0F00}, {11, 0x1A03}}, "Часы реал. времени", "15.03.2026 12:45:30"},
        RowCase{ModuleType::WG41, {{1, 0x0020}, {8, 0x1E32}, {9, 0x0C2D}, {10, 0x0F00}, {11, 0x1A03}}, "Часы реал. времени", "Неисправны"},
        RowCase{ModuleType::WG41, {}, "Часы реал. времени", ""}));

TEST(StatusDecode, RowSetsPerType)
{
    // Every height here is 22 per caption plus 2 (3 rows give 68, 4 give 90, 7 give 156), and a
    // type with no captions has height 0.
    struct Case { ModuleType type; QStringList captions; int height; };
    const Case cases[] = {
        {ModuleType::WG01, {"Режим", "Приложение", "Перезагрузка", "DataFRAM"}, 90},
        {ModuleType::WG03, {"Режим", "Приложение", "Перезагрузка"}, 68},
        {ModuleType::WG05, {"Режим", "Приложение", "Перезагрузка", "Состояние АЦП"}, 90},
        {ModuleType::WG43, {"Режим", "Приложение", "Перезагрузка", "Состояние батареи", "Часы реал. времени", "Датчик температуры", "DataFRAM"}, 156},
        {ModuleType::WGXR, {"Режим", "Приложение", "Перезагрузка", "Состояние батареи", "Часы реал. времени", "DataFRAM счетчиков", "DataFRAM"}, 156},
        {ModuleType::WG46, {}, 0},
        {ModuleType::Undefined, {}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(index(c.type));
        EXPECT_EQ(StatusCaptions(c.type), c.captions);
        EXPECT_EQ(StatusTableHeight(c.type), c.height);
    }
    // WG46 decodes to no rows and no tables even from 32 all-ones registers, in line with its
    // empty caption list.
    const StatusReport wg46 = DecodeStatus(ModuleType::WG46, std::vector<quint16>(32, 0xFFFF), kComma);
    EXPECT_TRUE(wg46.rows.isEmpty());
    EXPECT_TRUE(wg46.tables.isEmpty());
}

TEST(StatusDecode, Wg01InputsCountersFrequencies)
{
    // R2 0x0081 sets DI1 and DI8. DI1's counter joins R6 as low word and R7 as high word into
    // 0x00125678, and DI8's comes from R20/R21. Counters therefore take two registers per input
    // from R6, and frequencies take one per input from R22 to R29.
    const StatusReport r = DecodeStatus(ModuleType::WG01, block(ModuleType::WG01, {{2, 0x0081}, {6, 0x5678}, {7, 0x0012}, {20, 0xFFFF}, {21, 0xFFFF}, {22, 50}, {29, 65535}}), kComma);
    const StatusTable t = tableOf(r, QStringLiteral("WG_01_Test_TableView1"));
    ASSERT_EQ(t.rows.size(), 8);
    EXPECT_EQ(t.rows[0], QStringList({"1", "1", "1201784", "50"}));   // 0x00125678
    EXPECT_EQ(t.rows[1], QStringList({"2", "0", "0", "0"}));
    EXPECT_EQ(t.rows[7], QStringList({"8", "1", "4294967295", "65535"}));
}

TEST(StatusDecode, Wg03OutputsAndWg4xInputs)
{
    // R2 0x0005 sets bits 0 and 2, so outputs 1 and 3 read 1.
    const StatusTable wg03 = tableOf(DecodeStatus(ModuleType::WG03, block(ModuleType::WG03, {{2, 0x0005}}), kComma), QStringLiteral("WG_03_Test_TableView1"));
    ASSERT_EQ(wg03.rows.size(), 8);
    EXPECT_EQ(wg03.rows[0], QStringList({"1", "1"}));
    EXPECT_EQ(wg03.rows[1], QStringList({"2", "0"}));
    EXPECT_EQ(wg03.rows[2], QStringList({"3", "1"}));

    const char *views[] = {"WG41_Test_TableView1", "WG42_Test_TableView1", "WG43_Test_TableView1"};
    for (ModuleType type : {ModuleType::WG41, ModuleType::WG42, ModuleType::WG43}) {
        // With R2 all ones DI1 still reads 0, so these types take input states from R3 (0x0002
        // sets DI2) and DI1's counter from R4.
        const StatusTable t = tableOf(DecodeStatus(type, block(type, {{2, 0xFFFF}, {3, 0x0002}, {4, 777}}), kComma),
                                       QString::fromLatin1(views[index(type) - index(ModuleType::WG41)]));
        ASSERT_EQ(t.rows.size(), 2);
        EXPECT_EQ(t.rows[0], QStringList({"1", "0", "777"}));
        EXPECT_EQ(t.rows[1], QStringList({"2", "1", ""}));   // only DI1 has a counter
    }
}

TEST(StatusDecode, AnalogueInMilliamperes)
{
    struct Case { quint16 raw; const char *state; const char *text; };
    // The expected texts fit raw / 1600 mA: 32000 gives 20 and 1600 gives 1. The value is rounded
    // to three significant digits and then printed with three decimals, so 12345 (7.715625) shows
    // as 7,720.
    const Case cases[] = {
        {32000, "1", "20,000 мА"}, {0, "0", "0,000 мА"}, {1600, "1", "1,000 мА"},
        {12345, "1", "7,720 мА"},    // 7.715625: three significant digits, three decimals
        {1234, "1", "0,771 мА"},     // 0.77125
        {65535, "1", "41,000 мА"},   // 40.96 -> 41.0
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.raw);
        const StatusTable wg05 = tableOf(DecodeStatus(ModuleType::WG05, block(ModuleType::WG05, {{5, c.raw}}), kComma), QStringLiteral("WG_05_Test_TableView1"));
        // WG05 shows AI4 from R5 and WGXU shows AI8 from R31. rows.value returns an empty list for
        // a missing row, so a short table fails the comparison instead of crashing.
        EXPECT_EQ(wg05.rows.value(3), QStringList({"4", c.state, c.text}));
        const StatusTable pvx = tableOf(DecodeStatus(ModuleType::WGXU, block(ModuleType::WGXU, {{31, c.raw}}), kComma), QStringLiteral("PVX_Test_AI"));
        EXPECT_EQ(pvx.rows.value(7), QStringList({"8", c.state, c.text}));
    }
    EXPECT_EQ(AnalogueText(32000, QStringLiteral(".")), QStringLiteral("20.000 мА"));
}

TEST(StatusDecode, PvxInputsCountersOutputs)
{
    // R2 0xF001 and R3 0x0081 hold seven set bits between them. R4 0x0009 sets outputs 1 and 4.
    // R32/R33 and R54/R55 are the low and high words of the counters of DI1 and DI12.
    const StatusReport r = DecodeStatus(ModuleType::WGXR, block(ModuleType::WGXR, {{2, 0xF001}, {3, 0x0081}, {4, 0x0009}, {32, 1}, {33, 1}, {55, 0x0002}}), kComma);
    const StatusTable di = tableOf(r, QStringLiteral("PVX_Test_DI"));
    ASSERT_EQ(di.rows.size(), 12);
    // Each row holds two inputs: number, state, counter, then a second input's number and state,
    // so row 0 pairs DI1 with DI13. The lit numbers are gathered and both lists sorted, so only
    // the set is compared, not positions.
    QStringList on;
    for (const QStringList &row : di.rows) {
        if (row[1] == QStringLiteral("1"))
            on << row[0];
        if (row[4] == QStringLiteral("1"))
            on << row[3];
    }
    on.sort();
    QStringList expected{"1", "13", "14", "15", "16", "17", "24"};
    expected.sort();
    EXPECT_EQ(on, expected);
    // R32 = 1 as low word plus R33 = 1 as high word gives 65537.
    EXPECT_EQ(di.rows[0][2], QStringLiteral("65537"));
    EXPECT_EQ(di.rows[11][2], QStringLiteral("131072"));   // DI12: R54 low, R55 high
    EXPECT_EQ(di.rows[11][3], QStringLiteral("24"));

    const StatusTable dout = tableOf(r, QStringLiteral("PVX_Test_DO"));
    ASSERT_EQ(dout.rows.size(), 4);
    EXPECT_EQ(dout.rows[0], QStringList({"1", "1"}));
    EXPECT_EQ(dout.rows[3], QStringList({"4", "1"}));
    EXPECT_EQ(dout.rows[1][1], QStringLiteral("0"));
}

// A block shorter than the decoder reads (a type recognised with another type's length, a
// poll cut short): the table shapes stay, cells whose registers are missing stay empty.
TEST(StatusDecode, ShortBlocksShowWhatTheyHold)
{
    using enum ModuleType;
    for (ModuleType type : {WG01, WG03, WG05, WG41, WG42, WG43, WGXU, WGXR}) {
        const StatusReport full = DecodeStatus(type, block(type, {}), kComma);
        for (std::size_t len : {std::size_t(0), std::size_t(1), std::size_t(3), std::size_t(11), std::size_t(ModuleInfo(type).statusRegisters - 1)}) {
            SCOPED_TRACE(testing::Message() << "type " << index(type) << " length " << len);
            const StatusReport r = DecodeStatus(type, std::vector<quint16>(len, 0xFFFF), kComma);
            // A short block must give the same row count, table count, table row counts and row
            // widths as a full all-zero block of the type.
            ASSERT_EQ(r.rows.size(), full.rows.size());
            ASSERT_EQ(r.tables.size(), full.tables.size());
            for (qsizetype i = 0; i < r.tables.size(); ++i) {
                ASSERT_EQ(r.tables[i].rows.size(), full.tables[i].rows.size());
                for (const QStringList &row : r.tables[i].rows)
                    EXPECT_EQ(row.size(), full.tables[i].columns.size());
            }
        }
    }
    // Which cells survive: a controller block of 3 registers has mode and temperature, not the clock or inputs.
    const StatusReport wg41 = DecodeStatus(ModuleType::WG41, {0x0001, 0x0000, 235}, kComma);
    // R0 bit 0 gives the mode text and R2 = 235 gives 23,5, while the clock in R8..R11 and the
    // inputs in R3/R4 lie past the three registers and stay empty.
    EXPECT_EQ(rowValue(wg41, QStringLiteral("Режим")), QStringLiteral("Работа"));
    EXPECT_EQ(rowValue(wg41, QStringLiteral("Датчик температуры")), QStringLiteral("23,5"));
    EXPECT_EQ(rowValue(wg41, QStringLiteral("Часы реал. времени")), QString());
    EXPECT_EQ(tableOf(wg41, QStringLiteral("WG41_Test_TableView1")).rows[0], QStringList({"1", "", ""}));
    // PV-X polled with a controller's 24 registers: inputs shown, counters and analogue values empty.
    const StatusReport pvx = DecodeStatus(ModuleType::WGXU, std::vector<quint16>(24, 0x0001), kComma);
    // R2 and R3 are present, so DI1 reads 1 and DI13 reads 0 (bit 12 of 0x0001 is clear); the
    // counter at R32/R33 and the analogue values lie past the 24 registers.
    EXPECT_EQ(tableOf(pvx, QStringLiteral("PVX_Test_DI")).rows[0], QStringList({"1", "1", "", "13", "0"}));
    EXPECT_EQ(tableOf(pvx, QStringLiteral("PVX_Test_AI")).rows[0], QStringList({"1", "", ""}));
    // WG-01 with the counter's low word present but not its high word.
    EXPECT_EQ(tableOf(DecodeStatus(ModuleType::WG01, std::vector<quint16>(7, 1), kComma), QStringLiteral("WG_01_Test_TableView1")).rows[0][2], QString());
}

TEST(StatusDecode, JsonKeysCaptionsAndViews)
{
    // The JSON maps each row caption to its text and each table view name to an array of row
    // arrays. R1 = 0 leaves the reset row empty, and R2 0x0002 sets output 2.
    const QJsonObject o = StatusReportJson(DecodeStatus(ModuleType::WG03, block(ModuleType::WG03, {{0, 0x0011}, {2, 0x0002}}), kComma));
    EXPECT_EQ(o.value(QStringLiteral("Режим")).toString(), QStringLiteral("Работа"));
    EXPECT_EQ(o.value(QStringLiteral("Перезагрузка")).toString(), QString());
    const QJsonArray rows = o.value(QStringLiteral("WG_03_Test_TableView1")).toArray();
    ASSERT_EQ(rows.size(), 8);
    EXPECT_EQ(rows[1].toArray(), QJsonArray({"2", "1"}));
}
