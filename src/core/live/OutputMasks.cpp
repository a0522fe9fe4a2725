/*
 * Derives output flags, button captions and register values from the state texts of the output
 * tables. Each function works only on the texts it is given; LiveStatus passes column 1 of a table
 * and writes back whatever Wg03GroupSwitch changed.
 */
#include "live/OutputMasks.h"

namespace {
bool isOn(const QString &state)
{
    // Only "1" after trimming counts as on; "0", empty or any other text is off.
    return state.trimmed() == QLatin1String("1");
}
} // namespace

DoFlags DoFlagsFromStates(const QStringList &states)
{
    DoFlags f;
    for (int k = 0; k < states.size(); ++k) {
        if (!isOn(states[k]))
            continue;
        f.any = true;
        // Index 0 is DO1, so even indices are the odd-numbered outputs.
        if (k % 2 == 0)
            f.odd = true;
        else
            f.even = true;
    }
    return f;
}

Wg03ButtonCaptions Wg03Captions(const DoFlags &flags)
{
    return {flags.any ? QString::fromUtf8(QT_TRANSLATE_NOOP("core", "Выключить все")) : QString::fromUtf8(QT_TRANSLATE_NOOP("core", "Включить все")),
            flags.even ? QString::fromUtf8(QT_TRANSLATE_NOOP("core", "Выключить все четные")) : QString::fromUtf8(QT_TRANSLATE_NOOP("core", "Включить все четные")),
            flags.odd ? QString::fromUtf8(QT_TRANSLATE_NOOP("core", "Выключить все нечетные")) : QString::fromUtf8(QT_TRANSLATE_NOOP("core", "Включить все нечетные"))};
}

quint16 OutputMaskFromStates(const QStringList &states)
{
    quint16 mask = 0;
    // States past the sixteenth cannot fit the 16-bit mask and are ignored.
    for (int k = 0; k < states.size() && k < 16; ++k)
        if (isOn(states[k]))
            mask |= quint16(1u << k);
    return mask;
}

std::optional<quint16> OutputClickMask(const QStringList &states, int column, int row)
{
    if (column != 1 || row < 0 || row >= states.size() || row >= 16)
        return std::nullopt;
    // States "1","0" with row 1 clicked give 0x0001 ^ 0x0002 = 0x0003.
    return quint16(OutputMaskFromStates(states) ^ (1u << row));
}

quint16 Wg03GroupSwitch(QStringList &states, DoGroup group, const DoFlags &flags)
{
    const int first = group == DoGroup::Odd ? 0 : 1;
    const bool groupOn = group == DoGroup::Odd ? flags.odd : flags.even;
    while (states.size() < 8)
        states.append(QString());
    for (int k = first; k < 8; k += 2)
        states[k] = groupOn ? QStringLiteral("0") : QStringLiteral("1");
    // Only the first eight states count, and 0x0100 sets bit 8 above them: outputs 1 and 2 on give
    // 0x0103.
    return quint16(OutputMaskFromStates(states.mid(0, 8)) + 0x0100);
}

quint16 Wg03AllOutputsValue(const DoFlags &flags)
{
    return flags.any ? 0x0000 : 0x00FF;
}
