#pragma once
#include <QString>

class ConfigSession;
class QWidget;

// What the window shows about the configuration document, kept by the window and not by the
// document: the status line (status panel 2), the configuration file last opened (`Config_loaded`
// on the test tool bar), the file last saved (named again when the grid's apply writes its test
// file), and the document's refusals in a box.
struct DocumentStatus {
    QString statusPanel2;
    QString configLoadedCaption;
    QString lastSaveFileName;

    // Takes the session's notices; the boxes belong to `boxParent`.
    void attach(ConfigSession &session, QWidget *boxParent);
};
