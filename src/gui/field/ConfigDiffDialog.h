#pragma once
#include "field/ConfigDiff.h"

#include <QDialog>

#include <vector>

class QLabel;
class QTableWidget;

// The differences of two configurations as a list: page, control, the value on each side. A
// double-click asks for the control on its page (reveal).
class ConfigDiffDialog : public QDialog {
    Q_OBJECT
public:
    explicit ConfigDiffDialog(QWidget *parent = nullptr);

    // `what` says what was compared; aName / bName head the two value columns.
    void show(const ConfigDiff &diff, const QString &what, const QString &aName, const QString &bName);
    const std::vector<DiffEntry> &entries() const { return m_entries; }
    QTableWidget *table() const { return m_table; }

signals:
    void reveal(const DiffEntry &entry);

private:
    QLabel *m_what;
    QLabel *m_count;
    QTableWidget *m_table;
    std::vector<DiffEntry> m_entries;
};
