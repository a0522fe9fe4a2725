#pragma once
#include <QString>
#include <QStringList>

#include <optional>

// Output switching from the diagnostics tables. States are the state-cell texts as the table
// shows them ("1" on; "0" or an empty, not yet refreshed, cell off); bit k is output k+1.

struct DoFlags {
    bool any = false;    // AnyDoOn
    bool odd = false;    // OddDoOn: DO1, DO3, DO5, DO7
    bool even = false;   // EvenDoOn: DO2, DO4, DO6, DO8
};

struct Wg03ButtonCaptions {
    QString all;    // But_WG_03_DIO
    QString even;   // WG_03_chet
    QString odd;    // WG_03_nechet
};

enum class DoGroup { Even, Odd };

DoFlags DoFlagsFromStates(const QStringList &states);
Wg03ButtonCaptions Wg03Captions(const DoFlags &flags);

quint16 OutputMaskFromStates(const QStringList &states);

// A click in an output table (WG-03 -> SetVar1, PV-X -> SetVar2): the shown mask with the clicked
// row toggled; nothing to send for a click outside the state column (1) or outside the rows.
std::optional<quint16> OutputClickMask(const QStringList &states, int column, int row);

// WG_03_chet / WG_03_nechet: the group's state cells become 0 when its flag is set, else 1
// (`states` is updated as the table shows it); returns the SetVar1 value, which carries bit 8.
quint16 Wg03GroupSwitch(QStringList &states, DoGroup group, const DoFlags &flags);

// But_WG_03_DIO: 0 when any output is on, else all eight on.
quint16 Wg03AllOutputsValue(const DoFlags &flags);
