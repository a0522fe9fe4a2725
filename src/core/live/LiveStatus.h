#pragma once
#include "live/OutputMasks.h"
#include "live/StatusReport.h"

#include <QHash>

#include <optional>
#include <vector>

// What the status table and the test tables show across refresh ticks. A tick always sets the
// captions and row counts; the values follow the exchange thread's flags:
//   Busy            -> no value changes (the block may be half written);
//   not StatusValid -> status values empty, test tables keep their last values;
//   otherwise       -> everything decoded from the block.
class LiveStatus {
public:
    // One tick for the recognised type. WG-46 and unknown modules leave everything as it was.
    void refresh(ModuleType moduleType, bool busy, bool statusValid, const std::vector<quint16> &status,
                 const QString &decimalPoint);
    void refresh(ModuleType moduleType, bool busy, bool statusValid, const std::vector<quint16> &status);

    const QList<StatusRow> &statusRows() const { return m_rows; }
    int statusTableHeight() const { return m_height; }

    // The test table by view name (nullptr until its type was refreshed once).
    const StatusTable *table(const QString &viewName) const;
    // The tables of the type refreshed last, in page order.
    QList<StatusTable> currentTables() const;

    // WG-03: flags of the outputs shown and the group buttons' captions. Both change only on a
    // tick that wrote the output rows, so a button always does what its caption says.
    DoFlags doFlags() const { return m_doFlags; }
    Wg03ButtonCaptions wg03Captions() const { return m_captions; }
    QStringList outputStates(const QString &viewName) const;   // column 1 of an output table

    // Output actions on the tables as shown: a click in WG_03_Test_TableView1 (SetVar1) or
    // PVX_Test_DO (SetVar2), nothing for a click outside the state column; the WG-03 group
    // buttons write their cells as the screen shows them and return the SetVar1 value.
    std::optional<quint16> outputClick(const QString &viewName, int column, int row) const;
    quint16 wg03GroupSwitch(DoGroup group);
    quint16 wg03AllOutputs() const { return Wg03AllOutputsValue(m_doFlags); }

    // The clock text the last tick decoded for the parameter page's clock label (ClockLabelName);
    // nothing when the clock was not decoded (busy, invalid, clock fault, other types).
    std::optional<QString> clockLabelText() const { return m_clockLabel; }

private:
    std::optional<ModuleType> m_type;
    QList<StatusRow> m_rows;
    int m_height = 0;
    QHash<QString, StatusTable> m_tables;
    QStringList m_currentNames;
    DoFlags m_doFlags;
    Wg03ButtonCaptions m_captions = Wg03Captions(DoFlags{});
    std::optional<QString> m_clockLabel;
};
