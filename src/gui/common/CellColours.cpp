/*
 * Maps cell states and colour names to fill colours and paints the state cells of test tables.
 * fill and label decide from the trimmed cell text. paint draws an inset filled box with a frame,
 * the label and a dotted focus frame.
 */
#include "common/CellColours.h"

#include <QPainter>
#include <QPalette>

QColor cellcolours::emptyValue(const QPalette &palette)
{
    return palette.color(QPalette::Active, QPalette::Window);
}

QColor cellcolours::named(const QString &name, const QPalette &palette)
{
    if (name == QLatin1String("clSilver"))
        return silver();
    if (name == QLatin1String("clWhite"))
        return white();
    if (name == QLatin1String("clMenuBar"))
        return palette.color(QPalette::Active, QPalette::Window);
    return {};
}

QColor cellcolours::textOn(const QColor &background)
{
    // Relative luminance (sRGB weights); above the middle, dark text reads better.
    const double y = 0.2126 * background.redF() + 0.7152 * background.greenF() + 0.0722 * background.blueF();
    return y > 0.45 ? QColor(Qt::black) : QColor(Qt::white);
}

QString StateCellDelegate::label(const QString &text)
{
    const QString t = text.trimmed();
    if (t == QLatin1String("1"))
        return QStringLiteral("● 1");
    if (t == QLatin1String("0"))
        return QStringLiteral("○ 0");
    return t;
}

QColor StateCellDelegate::fill(Rule rule, const QString &text, const QPalette &palette)
{
    const QString t = text.trimmed();
    if (rule == Rule::Output) {
        if (t.isEmpty())
            return cellcolours::silver();
        if (t == QLatin1String("1"))
            return cellcolours::red();
        // Any other Output text, such as "0", gets the normal background.
        return {};
    }
    if (t == QLatin1String("0"))
        return cellcolours::silver();
    if (t == QLatin1String("1"))
        return palette.color(QPalette::Active, QPalette::Highlight);
    return {};
}

void StateCellDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QColor c = fill(m_rule, index.data(Qt::DisplayRole).toString(), option.palette);
    // An invalid fill falls back to the palette's Base, so bg is always a valid colour for textOn.
    const QColor bg = c.isValid() ? c : option.palette.color(QPalette::Active, QPalette::Base);
    painter->save();
    const QRect r = option.rect.adjusted(2, 2, -2, -2);
    // The whole rect is filled with Base first, so the 2-pixel margin around the inset box shows
    // the normal background.
    painter->fillRect(option.rect, option.palette.color(QPalette::Active, QPalette::Base));
    painter->fillRect(r, bg);
    painter->setPen(option.palette.color(QPalette::Active, QPalette::Mid));
    painter->drawRect(r.adjusted(0, 0, -1, -1));
    const QString shown = label(index.data(Qt::DisplayRole).toString());
    if (!shown.isEmpty()) {
        // Contrast text is chosen only on a fixed fill; on the normal background the palette's
        // Text colour is used.
        painter->setPen(c.isValid() ? cellcolours::textOn(bg) : option.palette.color(QPalette::Active, QPalette::Text));
        painter->setFont(option.font);
        painter->drawText(r, Qt::AlignCenter, shown);
    }
    if (option.state & QStyle::State_HasFocus) {
        painter->setPen(QPen(option.palette.color(QPalette::Active, QPalette::Highlight), 1, Qt::DotLine));
        painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
    }
    // Restoring the saved state keeps this cell's pen and font from carrying over to the next
    // painted item.
    painter->restore();
}
