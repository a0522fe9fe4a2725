#pragma once
#include <QRegularExpression>
#include <QStyledItemDelegate>

// Cell editor of the HEX page: a line edit that accepts only what `pattern` allows, so a
// non-hexadecimal key never reaches the cell. Enter commits; with `enterMovesOn` it also opens
// the next cell (the range list).
class HexEditDelegate : public QStyledItemDelegate {
public:
    HexEditDelegate(const QString &pattern, bool enterMovesOn, QObject *parent = nullptr)
        : QStyledItemDelegate(parent), m_pattern(pattern), m_enterMovesOn(enterMovesOn) {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

protected:
    bool eventFilter(QObject *editor, QEvent *event) override;

private:
    QRegularExpression m_pattern;
    bool m_enterMovesOn;
};
