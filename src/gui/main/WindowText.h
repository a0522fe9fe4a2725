#pragma once
#include <QCoreApplication>

// The main window's texts keep one translation context ("TfrmMain") whichever of its parts shows
// them: WindowText::tr("…").
struct WindowText {
    Q_DECLARE_TR_FUNCTIONS(TfrmMain)
};
