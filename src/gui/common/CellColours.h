#pragma once
#include <QColor>
#include <QStyledItemDelegate>

class QPalette;

// Every colour the window paints cells with, in one place. The colours the pages fix (output and
// input states, partner pairs, the usage map) are fixed whatever the desktop's palette, and the text
// on them is chosen for contrast with them; every other colour (empty cells, backgrounds, frames)
// comes from the palette, so a dark desktop stays readable.
namespace cellcolours {
// Background of an empty value cell (the system menu-bar colour on the module's home platform).
QColor emptyValue(const QPalette &palette);
inline QColor silver() { return QColor(0xC0, 0xC0, 0xC0); }
inline QColor white() { return QColor(0xFF, 0xFF, 0xFF); }
inline QColor red() { return QColor(0xFF, 0x00, 0x00); }
inline QColor green() { return QColor(0x00, 0xFF, 0x00); }
// A value that differs from the configuration it was compared with (frames on the pages, the
// cell fill of the HEX grid).
inline QColor differs() { return QColor(0xFF, 0x6F, 0x00); }
// A colour the pages name ("clSilver", "clWhite": fixed; "clMenuBar": the palette's); invalid for
// an unknown name.
QColor named(const QString &name, const QPalette &palette);
// Black or white, whichever reads better on `background`.
QColor textOn(const QColor &background);
} // namespace cellcolours

// A state cell of a test table: filled and framed, with a symbol and the state ("● 1", "○ 0") so
// the state does not rest on colour alone. The cell's text decides the fill.
class StateCellDelegate : public QStyledItemDelegate {
public:
    enum class Rule {
        Output,   // empty -> silver, "1" -> red, otherwise the normal background
        PvxInput  // "0" -> silver, "1" -> highlight, otherwise the normal background
    };
    explicit StateCellDelegate(Rule rule, QObject *parent = nullptr) : QStyledItemDelegate(parent), m_rule(rule) {}

    // The fill for a state text; an invalid colour means the normal background.
    static QColor fill(Rule rule, const QString &text, const QPalette &palette);
    // What the cell shows beside its colour.
    static QString label(const QString &text);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    Rule m_rule;
};
