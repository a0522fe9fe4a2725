#pragma once
#include <QString>
#include <QWidget>

#include <initializer_list>
#include <vector>

class QVBoxLayout;

// The link and network pages are generated from tables of (group, control, label, editor):
// one group box per group, one form row per control, each label the buddy of its field.
namespace pageforms {

enum class Field {
    Spin,      // QSpinBox 0..max, step (PageUp/PageDown: 10 steps)
    Digits,    // QLineEdit of up to `max` decimal digits (address boxes: padded, no range check)
    List,      // QComboBox; the items come from the pages
    Check,     // QCheckBox; the label is its text
    Range,     // "Диапазон адресов:" c [name] по [second]
    Ip,        // "IP адрес:" four octet boxes name3 . name2 . name1 . name0
    Clock,     // the real-time clock group: a button that asks for the clock dialog
};

struct Row {
    const char *group;        // objectName of the group box ("" = page level, no box)
    const char *groupTitle;
    Field kind;
    const char *name;         // control name = objectName
    const char *label;
    const char *labelName;    // objectName of the label when the pages rule it, else ""
    int max = 0;
    int step = 1;
    const char *second = "";  // readout beside the field, or the range's upper box
};

// Group boxes in two columns while the width holds both, else in one.
class ColumnsForm : public QWidget {
public:
    explicit ColumnsForm(QWidget *parent = nullptr);
    void addBox(QWidget *box, int column);
    bool twoColumns() const { return m_twoColumns; }
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    int columnWidth(int column) const;
    int twoColumnWidth() const;
    void arrange(bool two);

    QVBoxLayout *m_columns[2] = {nullptr, nullptr};
    std::vector<QWidget *> m_boxes[2];
    bool m_twoColumns = true;
};

// Builds the rows into `page`: group boxes top to bottom; when `page` is a ColumnsForm, the
// groups named in `secondColumn` go into its second column.
void build(QWidget *page, const Row *rows, int count, std::initializer_list<const char *> secondColumn = {});

// The tables of the pages.
QWidget *systemBusPage();     // TS_System
QWidget *comPortPage();       // cxTS_Cfg_41 form part
QWidget *radioModemPage();    // cxTS_Cfg_43 form part
QWidget *networkPage();       // cxTS_Cfg_42

// Text of the clock buttons (objectName btnClock_*).
QString clockButtonText();

} // namespace pageforms
