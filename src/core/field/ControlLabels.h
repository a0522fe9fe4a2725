#pragma once
#include <QString>

// The label the window shows for a page control (by its objectName); the name itself when the
// control has no label of its own.
QString ControlLabel(const QString &name);
