#include "main/WindowActions.h"

#include <QAction>
#include <QIcon>

QAction *makeAction(QObject *owner, const char *name, const QString &text, const QString &hint, const char *icon)
{
    auto *a = new QAction(text, owner);
    a->setObjectName(QString::fromLatin1(name));
    if (!hint.isEmpty()) {
        a->setToolTip(hint);
        a->setStatusTip(hint);
    }
    if (icon) {
        // The icons are all 24 × 24: given the size, QIcon reads a file only when it is first drawn.
        QIcon i;
        i.addFile(QStringLiteral(":/icons/%1.png").arg(QString::fromLatin1(icon)), QSize(24, 24));
        a->setIcon(i);
    }
    return a;
}
