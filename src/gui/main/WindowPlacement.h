#pragma once
#include <QByteArray>
#include <QSize>

class QWidget;

// Where the main window opens: the size and place it had when it was last closed, when that still
// fits on a screen; otherwise `preferred` cut down to the screen's free area (never below the
// window's minimum size), centred on it. On a small or highly scaled screen the menu, tool bar and
// status bar stay on the screen.
void placeWindow(QWidget *window, QSize preferred, const QByteArray &savedGeometry);
