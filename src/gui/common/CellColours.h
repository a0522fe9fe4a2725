#pragma once
#include <QColor>
#include <QStyledItemDelegate>

class QPalette;

// Colours of the live tables and the register grid.
namespace cellcolours {
// Background of an empty value cell (the system menu-bar colour on the module's home platform).
QColor emptyValue(const QPalette &palette);
inline QColor silver() { return QColor(0xC0, 0xC0, 0xC0); }
inline QColor red() { return QColor(0xFF, 0x00, 0x00); }
} // namespace cellcolours

// A state cell of a test table: filled and framed, no text. The cell's text decides the fill.
class StateCellDelegate : public QStyledItemDelegate {
public:
    enum class Rule {
        Output,   // empty -> silver, "1" -> red, otherwise the normal background
        PvxInput  // "0" -> silver, "1" -> highlight, otherwise the normal background
    };
    explicit StateCellDelegate(Rule rule, QObject *parent = nullptr) : QStyledItemDelegate(parent), m_rule(rule) {}

    // The fill for a state text; an invalid colour means the normal background.
    static QColor fill(Rule rule, const QString &text, const QPalette &palette);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    Rule m_rule;
};
