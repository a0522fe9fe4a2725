/*
 * Cell editor delegate for the HEX tables. createEditor adds the pattern's validator to the line
 * edit the base delegate makes. paint frames cells filled with the comparison colour, and the
 * event filter handles Enter itself before the base filter sees it.
 */
#include "hex/HexEditDelegate.h"

#include "common/CellColours.h"

#include <QKeyEvent>
#include <QPainter>
#include <QLineEdit>
#include <QRegularExpressionValidator>

QWidget *HexEditDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QWidget *w = QStyledItemDelegate::createEditor(parent, option, index);
    // Only a line-edit editor gets the validator; any other editor the base makes is returned as
    // is. The validator is parented to the edit and goes with it.
    if (auto *edit = qobject_cast<QLineEdit *>(w)) {
        edit->setObjectName(QStringLiteral("hexCellEditor"));
        edit->setValidator(new QRegularExpressionValidator(m_pattern, edit));
    }
    return w;
}

void HexEditDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyledItemDelegate::paint(painter, option, index);
    if (index.data(Qt::BackgroundRole).value<QColor>() != cellcolours::differs())
        return;
    painter->save();
    painter->setPen(QPen(cellcolours::differs(), 2));
    // Inset by one pixel so the 2-pixel pen stays inside the cell.
    painter->drawRect(option.rect.adjusted(1, 1, -1, -1));
    painter->restore();
}

bool HexEditDelegate::eventFilter(QObject *editor, QEvent *event)
{
    // Enter commits at once (the default delegate defers it to the event loop), so the image and
    // the boxes follow the key press directly.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            auto *w = qobject_cast<QWidget *>(editor);
            emit commitData(w);
            // EditNextItem opens the next cell, and SubmitModelCache just closes the editor.
            // Returning true keeps the key from the base filter.
            emit closeEditor(w, m_enterMovesOn ? QAbstractItemDelegate::EditNextItem : QAbstractItemDelegate::SubmitModelCache);
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(editor, event);
}
