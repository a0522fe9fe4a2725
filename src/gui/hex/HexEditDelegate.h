#pragma once
#include <QRegularExpression>
#include <QStyledItemDelegate>

// Cell editor of the HEX page: a line edit that accepts only what `pattern` allows, so a
// non-hexadecimal key never reaches the cell. Enter commits; with EnterKey::OpensNext it also
// opens the next cell (the range list).
class HexEditDelegate : public QStyledItemDelegate {
public:
    enum class EnterKey { Commits, OpensNext };
    HexEditDelegate(const QString &pattern, EnterKey enter, QObject *parent = nullptr)
        : QStyledItemDelegate(parent), m_pattern(pattern), m_enterMovesOn(enter == EnterKey::OpensNext) {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    // A marked cell (filled with the comparison colour) keeps a frame of that colour when selected.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

protected:
    bool eventFilter(QObject *editor, QEvent *event) override;

private:
    QRegularExpression m_pattern;
    bool m_enterMovesOn;
};
