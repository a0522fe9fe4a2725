#pragma once
#include "pages/ControlTable.h"

#include <QString>
#include <QWidget>

#include <initializer_list>
#include <vector>

class QVBoxLayout;

// The link and network pages are laid out from the page blocks' control tables
// (pages/ControlTable.h): one group box per group, one form row per control, each label the buddy
// of its field; a readout sits beside its number box, the range's upper box and the IP octets on
// the row of the first.
namespace pageforms {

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
    int preferredWidth(int column) const;
    void arrange(bool two);
    void shareWidth(bool two);

    QVBoxLayout *m_columns[2] = {nullptr, nullptr};
    std::vector<QWidget *> m_boxes[2];
    bool m_twoColumns = true;
};

// Builds the controls into `page`: group boxes top to bottom; when `page` is a ColumnsForm, the
// groups named in `secondColumn` go into its second column.
void build(QWidget *page, controltable::Table controls, std::initializer_list<const char *> secondColumn = {});

// The tables of the pages.
QWidget *systemBusPage();     // TS_System
QWidget *comPortPage();       // cxTS_Cfg_41 form part
QWidget *radioModemPage();    // cxTS_Cfg_43 form part
QWidget *networkPage();       // cxTS_Cfg_42

// Text of the clock buttons (objectName btnClock_*).
QString clockButtonText();

} // namespace pageforms
