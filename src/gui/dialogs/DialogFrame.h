#pragma once
#include <QString>

class QDialog;
class QLabel;
class QVBoxLayout;

// The borderless dialogs draw their own raised panel with a bold title line at the top.
// Returns the panel's layout, the title already in it.
QVBoxLayout *raisedPanel(QDialog *dialog, QLabel *title);
