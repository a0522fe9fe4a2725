/*
 * Tests LiveStatus, which holds the status rows and test tables shown for the current module type
 * and updates them on each refresh(type, busy, valid, registers, comma string). Switching type
 * rebuilds captions and row counts at once. A busy refresh writes no values, and an invalid one
 * clears only the status values. Output flags, WG-03 button captions, click masks and the clock
 * label all come from what the tables currently show, so their results depend on the order of
 * refresh calls.
 */
#include "live/LiveStatus.h"

#include <gtest/gtest.h>

namespace {
const QString kComma = QStringLiteral(",");
const QString kWg03 = QStringLiteral("WG_03_Test_TableView1");

// Four registers with the output word in the third. Bit 0 is DO1, so 0x0005 shows DO1 and DO3 on.
std::vector<quint16> wg03Block(quint16 outputs)
{
    return {0x0011, 0x0001, outputs, 0};
}

// 24 registers. r1 goes to register 1, and registers 8 to 11 hold the clock 15.03.2026 12:45:30,
// low byte first.
std::vector<quint16> controllerBlock(quint16 r1)
{
    std::vector<quint16> b(24, 0);
    b[0] = 0x0001;
    b[1] = r1;
    b[8] = 0x1E32;
    b[9] = 0x0C2D;
    b[10] = 0x0F00;
    b[11] = 0x1A03;
    return b;
}
} // namespace

TEST(LiveStatus, BusyKeepsValuesInvalidEmptiesStatusOnly)
{
    LiveStatus live;
    live.refresh(ModuleType::WG03, false, true, wg03Block(0x0005), kComma);
    ASSERT_EQ(live.statusRows().size(), 3);
    EXPECT_EQ(live.statusRows()[0].value, QStringLiteral("Работа"));
    EXPECT_EQ(live.statusTableHeight(), 68);
    EXPECT_EQ(live.outputStates(kWg03), QStringList({"1", "0", "1", "0", "0", "0", "0", "0"}));

    // Busy: the block may be half written; nothing changes
    live.refresh(ModuleType::WG03, true, true, wg03Block(0x00FF), kComma);
    EXPECT_EQ(live.statusRows()[0].value, QStringLiteral("Работа"));
    EXPECT_EQ(live.outputStates(kWg03)[1], QStringLiteral("0"));

    // Failed poll: status values empty, test table keeps what it showed
    live.refresh(ModuleType::WG03, false, false, std::vector<quint16>(4, 0), kComma);
    EXPECT_EQ(live.statusRows()[0].caption, QStringLiteral("Режим"));
    EXPECT_EQ(live.statusRows()[0].value, QString());
    EXPECT_EQ(live.outputStates(kWg03)[0], QStringLiteral("1"));

    // WG-46 and unknown modules leave the tables alone
    live.refresh(ModuleType::WG46, false, true, std::vector<quint16>(32, 0xFFFF), kComma);
    live.refresh(ModuleType::Undefined, false, true, {}, kComma);
    EXPECT_EQ(live.statusRows().size(), 3);
    // The WG-03 test table is still the first current table after the ignored refreshes.
    EXPECT_EQ(live.currentTables().value(0).viewName, kWg03);
}

TEST(LiveStatus, SwitchingTypeSetsCaptionsAndRowCountsEvenWhileBusy)
{
    LiveStatus live;
    live.refresh(ModuleType::WG03, false, true, wg03Block(0), kComma);
    // A busy WGXU refresh still switches to 7 status rows, a 12-row DI table and 3 tables. Row 0
    // keeps its old value because only the writing of values is skipped.
    live.refresh(ModuleType::WGXU, true, true, std::vector<quint16>(56, 0xFFFF), kComma);
    ASSERT_EQ(live.statusRows().size(), 7);
    EXPECT_EQ(live.statusRows()[5].caption, QStringLiteral("DataFRAM счетчиков"));
    EXPECT_EQ(live.statusRows()[0].value, QStringLiteral("Работа"));   // the old row 0 value stays while busy
    EXPECT_EQ(live.statusRows()[5].value, QString());
    const StatusTable *di = live.table(QStringLiteral("PVX_Test_DI"));
    ASSERT_NE(di, nullptr);
    ASSERT_EQ(di->rows.size(), 12);
    EXPECT_EQ(di->rows[0], QStringList({"", "", "", "", ""}));   // rows exist, values not yet written
    EXPECT_EQ(live.currentTables().size(), 3);
}

TEST(LiveStatus, Wg03FlagsAndCaptionsFollowWrittenRowsOnly)
{
    LiveStatus live;
    // 0x0005 has odd outputs on and no even ones, so the odd caption offers switching off and the
    // even caption offers switching on.
    live.refresh(ModuleType::WG03, false, true, wg03Block(0x0005), kComma);   // DO1, DO3
    EXPECT_TRUE(live.doFlags().any);
    EXPECT_TRUE(live.doFlags().odd);
    EXPECT_FALSE(live.doFlags().even);
    EXPECT_EQ(live.wg03Captions().all, QStringLiteral("Выключить все"));
    EXPECT_EQ(live.wg03Captions().even, QStringLiteral("Включить все четные"));
    EXPECT_EQ(live.wg03Captions().odd, QStringLiteral("Выключить все нечетные"));

    // While busy the outputs shown are still on: "Выключить все" must still switch them off.
    live.refresh(ModuleType::WG03, true, true, wg03Block(0), kComma);
    EXPECT_TRUE(live.doFlags().any);
    EXPECT_EQ(live.wg03Captions().all, QStringLiteral("Выключить все"));

    // Only a non-busy refresh writes the all-off states, and the flags and caption then follow.
    live.refresh(ModuleType::WG03, false, true, wg03Block(0), kComma);
    EXPECT_FALSE(live.doFlags().any);
    EXPECT_EQ(live.wg03Captions().all, QStringLiteral("Включить все"));
}

TEST(LiveStatus, OutputActionsUseTheShownStates)
{
    LiveStatus live;
    live.refresh(ModuleType::WG03, false, true, wg03Block(0x0001), kComma);   // DO1 on
    // Column 1, row 4 is DO5: DO1's bit plus bit 4 gives 0x0011. The number column yields nothing.
    EXPECT_EQ(live.outputClick(kWg03, 1, 4), quint16(0x0011));
    EXPECT_EQ(live.outputClick(kWg03, 0, 4), std::nullopt);
    // The all button gives 0x0000 because DO1 is on, but it leaves the shown states alone. The odd
    // group switch after it still sees DO1 on, so it sends 0x0100, turns DO1 off and writes that
    // into the table.
    EXPECT_EQ(live.wg03AllOutputs(), 0x0000);
    EXPECT_EQ(live.wg03GroupSwitch(DoGroup::Odd), 0x0100);
    EXPECT_EQ(live.outputStates(kWg03), QStringList({"0", "0", "0", "0", "0", "0", "0", "0"}));

    // WGXU register 4 holds the outputs: 0x0009 is DO1 and DO4, so clicking row 3 switches DO4 off
    // and leaves 0x0001.
    live.refresh(ModuleType::WGXU, false, true, [] { std::vector<quint16> b(56, 0); b[4] = 0x0009; return b; }(), kComma);
    EXPECT_EQ(live.outputClick(QStringLiteral("PVX_Test_DO"), 1, 3), quint16(0x0001));
}

TEST(LiveStatus, ClockLabelOfTheParameterPage)
{
    // A nullopt label means the label is left alone, as against an empty text, which is written.
    struct Case { ModuleType type; quint16 r1; bool busy; bool valid; std::optional<QString> label; const char *labelName; };
    // The clock text reaches the label only on a valid, non-busy refresh without 0x0020 in
    // register 1. WG43 uses a different label name from WG41 and WG42.
    const Case cases[] = {
        {ModuleType::WG43, 0x0000, false, true, QStringLiteral("15.03.2026 12:45:30"), "lbCfg_RM_RT"},
        {ModuleType::WG41, 0x0000, false, true, QStringLiteral("15.03.2026 12:45:30"), "lbCfg_COM_RT"},
        {ModuleType::WG41, 0x0020, false, true, std::nullopt, "lbCfg_COM_RT"},   // clock fault leaves the label alone
        {ModuleType::WG42, 0x0000, true, true, std::nullopt, "lbCfg_COM_RT"},
        {ModuleType::WG42, 0x0000, false, false, std::nullopt, "lbCfg_COM_RT"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(index(c.type));
        LiveStatus live;
        live.refresh(c.type, c.busy, c.valid, controllerBlock(c.r1), kComma);
        EXPECT_EQ(live.clockLabelText(), c.label);
        EXPECT_EQ(ClockLabelName(c.type), QString::fromLatin1(c.labelName));
    }
    // an out-of-range clock reaches the label as the same empty text
    LiveStatus live;
    std::vector<quint16> b = controllerBlock(0);
    // 0x1A0D puts 13 in the high byte, the month. The decoder's empty text is passed on rather
    // than treated as no value.
    b[11] = 0x1A0D;   // month 13
    live.refresh(ModuleType::WGXR, false, true, b, kComma);
    EXPECT_EQ(live.clockLabelText(), QString());
    // WG03 has no clock label, so its name is empty.
    EXPECT_EQ(ClockLabelName(ModuleType::WG03), QString());
}
