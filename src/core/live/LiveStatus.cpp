/*
 * Keeps the status table and the diagnostic test tables between refresh ticks, decoding each block
 * through DecodeStatus and letting the busy and valid flags decide which values change. Test
 * tables live in a hash keyed by view name, so a table keeps its last rows when a later tick
 * cannot be trusted, while m_currentNames records which tables belong to the type refreshed last.
 * The WG-03 output flags and button captions are recomputed only when a tick wrote the WG-03
 * output rows, and wg03GroupSwitch edits those rows in place to match the value it returns.
 */
#include "live/LiveStatus.h"

#include <QLocale>

namespace {
// Sets the row count of `t` to `rows` rows of `columns` cells, keeping what was there.
void reshape(StatusTable &t, qsizetype rows, qsizetype columns)
{
    // Shrinking drops trailing rows; added rows and cells are empty strings.
    t.rows.resize(rows);
    for (QStringList &row : t.rows)
        row.resize(columns);
}
} // namespace

void LiveStatus::refresh(ModuleType moduleType, bool busy, bool statusValid, const std::vector<quint16> &status)
{
    // Decoded numbers use the current locale's decimal separator.
    refresh(moduleType, busy, statusValid, status, QLocale().decimalPoint());
}

void LiveStatus::refresh(ModuleType moduleType, bool busy, bool statusValid, const std::vector<quint16> &status,
                         const QString &decimalPoint)
{
    // Cleared on every tick, so the label text exists only while the latest tick decoded a sound
    // clock.
    m_clockLabel.reset();
    const QStringList captions = StatusCaptions(moduleType);
    // Types without captions return here and leave all other state as it was.
    if (captions.isEmpty())
        return;
    m_type = moduleType;
    m_height = StatusTableHeight(moduleType);

    const bool decode = !busy && statusValid;
    // The report is built even when the block is not decoded, because its tables still give the
    // row and column counts below.
    const StatusReport report = DecodeStatus(moduleType, decode ? status : std::vector<quint16>{}, decimalPoint);

    // Status table: captions always, values per the flags.
    m_rows.resize(captions.size());
    for (qsizetype i = 0; i < captions.size(); ++i) {
        m_rows[i].caption = captions[i];
        if (busy)
            continue;
        // Not busy but invalid empties the value; busy skips this line and keeps the previous
        // value.
        m_rows[i].value = statusValid ? report.rows[i].value : QString();
        // The label is taken only for types that have a clock label name and only when the clock
        // is not reported faulty.
        if (statusValid && captions[i] == QStringLiteral("Часы реал. времени") && !ClockLabelName(moduleType).isEmpty()
            && report.rows[i].value != QStringLiteral("Неисправны"))
            m_clockLabel = report.rows[i].value;
    }

    // Test tables: row counts always, rows only from a block that can be trusted.
    m_currentNames.clear();
    bool doRowsWritten = false;
    for (const StatusTable &fresh : report.tables) {
        StatusTable &t = m_tables[fresh.viewName];
        t.viewName = fresh.viewName;
        t.columns = fresh.columns;
        // The shape follows the fresh table on every tick, even when the cell texts are kept from
        // an earlier one.
        reshape(t, fresh.rows.size(), fresh.columns.size());
        m_currentNames.append(fresh.viewName);
        if (!decode)
            continue;
        // Only a decodable tick replaces the cell texts.
        t.rows = fresh.rows;
        if (t.viewName == QStringLiteral("WG_03_Test_TableView1"))
            doRowsWritten = true;
    }
    if (doRowsWritten) {
        // Flags and captions come from the rows just written, so the group buttons match the
        // outputs on screen.
        m_doFlags = DoFlagsFromStates(outputStates(QStringLiteral("WG_03_Test_TableView1")));
        m_captions = Wg03Captions(m_doFlags);
    }
}

const StatusTable *LiveStatus::table(const QString &viewName) const
{
    const auto it = m_tables.constFind(viewName);
    // The pointer refers into m_tables and stays valid only until the hash is next modified.
    return it == m_tables.cend() ? nullptr : &it.value();
}

QList<StatusTable> LiveStatus::currentTables() const
{
    QList<StatusTable> l;
    // Every name here was inserted into m_tables by refresh, so value() finds each one.
    for (const QString &n : m_currentNames)
        l.append(m_tables.value(n));
    return l;
}

QStringList LiveStatus::outputStates(const QString &viewName) const
{
    QStringList states;
    if (const StatusTable *t = table(viewName))
        for (const QStringList &row : t->rows)
            states.append(row.value(1));
    return states;
}

std::optional<quint16> LiveStatus::outputClick(const QString &viewName, int column, int row) const
{
    return OutputClickMask(outputStates(viewName), column, row);
}

quint16 LiveStatus::wg03GroupSwitch(DoGroup group)
{
    const QString view = QStringLiteral("WG_03_Test_TableView1");
    QStringList states = outputStates(view);
    const quint16 value = Wg03GroupSwitch(states, group, m_doFlags);
    StatusTable &t = m_tables[view];
    // A table no tick has written yet is created with the DO caption column so the screen has a
    // shape to show.
    if (t.viewName.isEmpty()) {
        t.viewName = view;
        t.columns = QStringList{QStringLiteral("DO"), QString()};
    }
    // Wg03GroupSwitch pads states to at least eight entries, so indexing k below 8 stays in range.
    reshape(t, 8, 2);
    for (int k = 0; k < 8; ++k) {
        t.rows[k][0] = QString::number(k + 1);
        t.rows[k][1] = states[k];
    }
    return value;
}
