#pragma once
#include <QString>

class QAction;
class QObject;

// An action of the main window: its product name as objectName, the hint as tool and status tip,
// and one of the window's 24 × 24 icons (":/icons/<icon>.png") when named.
QAction *makeAction(QObject *owner, const char *name, const QString &text, const QString &hint = {},
                    const char *icon = nullptr);
