/*
 * Builds the left-hand bar as a column of groups, each a caption line with a hidden status dot
 * above one flat button per action. addGroup registers each group's caption label and dot under
 * the group's object name. setCaption and caption find them later by that name, so a group must be
 * added before its caption is set or read.
 */
#include "main/NavBar.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

NavBar::NavBar(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("dxNavBar1"));
    setFrameShape(QFrame::StyledPanel);
    setMaximumWidth(200);
    setMinimumWidth(170);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    // The stretch stays last: addGroup inserts each group just before it, so groups pack at the
    // top in the order they are added.
    m_layout->addStretch();
}

QWidget *NavBar::addGroup(const char *name, const QString &caption, const QList<Link> &links)
{
    auto *group = new QWidget;
    group->setObjectName(QString::fromLatin1(name));
    auto *v = new QVBoxLayout(group);
    v->setContentsMargins(0, 0, 0, 6);
    v->setSpacing(0);

    auto *head = new QFrame;
    head->setAutoFillBackground(true);
    head->setBackgroundRole(QPalette::Mid);
    auto *h = new QHBoxLayout(head);
    h->setContentsMargins(6, 4, 6, 4);
    auto *dot = new QLabel;
    dot->setFixedSize(12, 12);
    dot->hide();
    auto *text = new QLabel(caption);
    text->setObjectName(QString::fromLatin1(name) + QStringLiteral("_caption"));
    QFont f = text->font();
    f.setBold(true);
    text->setFont(f);
    text->setForegroundRole(QPalette::BrightText);
    text->setWordWrap(true);
    h->addWidget(dot);
    h->addWidget(text, 1);
    v->addWidget(head);
    for (const Link &l : links) {
        auto *b = new QToolButton;
        b->setObjectName(QString::fromLatin1(l.itemName));
        b->setDefaultAction(l.action);
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setAutoRaise(true);
        b->setIconSize(QSize(16, 16));
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        v->addWidget(b);
        // Wide enough for every link's whole text: an elided command name reads as a different one.
        const int w = b->sizeHint().width() + 2 * frameWidth();
        if (w > minimumWidth())
            setMinimumWidth(w);
        // When a link is wider than the maximum of 200, the maximum is raised to match, so the bar
        // is then fixed at that link's width.
        if (minimumWidth() > maximumWidth())
            setMaximumWidth(minimumWidth());
    }
    m_layout->insertWidget(m_layout->count() - 1, group);
    // Adding a second group under the same name replaces these entries, so setCaption and caption
    // then reach only the newer group.
    m_captions.insert(group->objectName(), text);
    m_dots.insert(group->objectName(), dot);
    return group;
}

void NavBar::setCaption(const QString &group, const QString &text, const QColor &colour)
{
    QLabel *label = m_captions.value(group);
    // An unknown group name changes nothing.
    if (!label)
        return;
    if (label->text() != text)
        label->setText(text);
    label->setToolTip(text);
    QLabel *dot = m_dots.value(group);
    // An invalid colour, the default argument, hides the dot.
    if (!colour.isValid()) {
        dot->hide();
        return;
    }
    // The colour is kept as a property on the dot, so repeated calls with the same colour on a
    // visible dot skip the repaint.
    if (dot->property("colour").value<QColor>() == colour && dot->isVisible())
        return;
    // Drawn at the widget's pixel ratio: at 2 the pixmap is 24 by 24 pixels but still 12 by 12
    // units, and the 10-unit circle at (1, 1) leaves a one-unit margin for its darker outline.
    QPixmap pm(12 * dot->devicePixelRatioF(), 12 * dot->devicePixelRatioF());
    pm.setDevicePixelRatio(dot->devicePixelRatioF());
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(colour);
    p.setPen(colour.darker(160));
    p.drawEllipse(QRectF(1, 1, 10, 10));
    p.end();
    dot->setPixmap(pm);
    dot->setProperty("colour", colour);
    dot->show();
}

QString NavBar::caption(const QString &group) const
{
    QLabel *label = m_captions.value(group);
    return label ? label->text() : QString();
}
