/*
 * Tests the functions that turn the shown DO state texts ("1", "0" or empty) into the output word
 * to send. They cover toggling one clicked output, the WG-03 odd and even group switches that also
 * update the shown states, the all button, and the button captions chosen from DoFlags.
 */
#include "live/OutputMasks.h"

#include <gtest/gtest.h>

namespace {
// A '-' gives an empty cell.
QStringList states(const char *bits)   // "01000000": DO1..DO8 as shown
{
    QStringList l;
    for (const char *p = bits; *p; ++p)
        l << (*p == '-' ? QString() : QString(QLatin1Char(*p)));
    return l;
}
} // namespace

TEST(OutputMasks, ClickTogglesTheClickedOutput)
{
    // row is the zero-based DO index, and only column 1 acts. The word is the shown states with
    // that bit flipped, e.g. "01000000" at row 4 sets bits 1 and 4, giving 0x0012. Rows outside
    // the list send nothing.
    struct Case { const char *shown; int column; int row; std::optional<quint16> sent; };
    const Case cases[] = {
        {"01000000", 1, 4, 0x0012},   // DO2 on, click DO5
        {"01000000", 1, 1, 0x0000},   // switching the only one off
        {"1001", 1, 3, 0x0001},       // PV-X: DO1 and DO4 on, click DO4
        {"--------", 1, 0, 0x0001},   // not yet refreshed cells count as off
        {"01000000", 0, 4, std::nullopt},   // the number column sends nothing
        {"01000000", 1, 8, std::nullopt},
        {"01000000", 1, -1, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.shown << " col " << c.column << " row " << c.row);
        EXPECT_EQ(OutputClickMask(states(c.shown), c.column, c.row), c.sent);
    }
}

TEST(OutputMasks, Wg03GroupButtons)
{
    // A group with any output on is switched off, otherwise on, and the states list is rewritten
    // in place; bit 8 is added in every case here. For "10100000" with Even, no even output is on,
    // so DO2, DO4, DO6 and DO8 go on, giving 11110101. That is bits 0-3, 5 and 7, i.e. 0xAF, plus
    // 0x100.
    struct Case { const char *shown; DoGroup group; const char *after; quint16 sent; };
    const Case cases[] = {
        {"10000000", DoGroup::Odd, "00000000", 0x0100},    // DO1 on: odd ones off, bit 8 rides along
        {"00000000", DoGroup::Odd, "10101010", 0x0155},
        {"10100000", DoGroup::Even, "11110101", 0x01AF},   // even ones on, DO1 and DO3 keep their state
        {"01010000", DoGroup::Even, "00000000", 0x0100},
        {"11111111", DoGroup::Odd, "01010101", 0x01AA},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.shown);
        QStringList s = states(c.shown);
        const DoFlags flags = DoFlagsFromStates(s);
        EXPECT_EQ(Wg03GroupSwitch(s, c.group, flags), c.sent);
        EXPECT_EQ(s, states(c.after));
    }
}

TEST(OutputMasks, Wg03AllButtonAndCaptions)
{
    // The all button sends every output on (0x00FF) when none is on, and all off when any is on,
    // without bit 8.
    EXPECT_EQ(Wg03AllOutputsValue(DoFlagsFromStates(states("00000000"))), 0x00FF);
    EXPECT_EQ(Wg03AllOutputsValue(DoFlagsFromStates(states("00000001"))), 0x0000);

    // Each caption offers switching on when its group is entirely off, and switching off
    // otherwise.
    struct Case { const char *shown; const char *all; const char *even; const char *odd; };
    const Case cases[] = {
        {"10100000", "Выключить все", "Включить все четные", "Выключить все нечетные"},
        {"00000001", "Выключить все", "Выключить все четные", "Включить все нечетные"},
        {"00000000", "Включить все", "Включить все четные", "Включить все нечетные"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.shown);
        const Wg03ButtonCaptions cap = Wg03Captions(DoFlagsFromStates(states(c.shown)));
        EXPECT_EQ(cap.all, QString::fromUtf8(c.all));
        EXPECT_EQ(cap.even, QString::fromUtf8(c.even));
        EXPECT_EQ(cap.odd, QString::fromUtf8(c.odd));
    }
}
