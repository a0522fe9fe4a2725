#pragma once
#include <QObject>

class QAction;
class QKeyEvent;
class QMenuBar;
class QWidget;

// Menu mnemonics are Cyrillic letters ("&Контроллер"); with a Latin keyboard layout active the
// key under "К" types "r" and Qt would not find the mnemonic. This makes the key at the same place
// work in either layout: Alt+R opens "Контроллер", and inside an open menu the Latin key chooses
// the item whose mnemonic sits on it (ЙЦУКЕН over QWERTY).
class LayoutMnemonics : public QObject {
    Q_OBJECT
public:
    // Installs itself on the bar and every menu on it (call after the menus are built).
    static void install(QMenuBar *bar);
    // One menu put on the bar after install().
    static void installOnMenu(QMenuBar *bar, QAction *menuAction);
    // The same for the labels of every window and dialog of the application: Alt + the Latin
    // letter on a label's mnemonic key moves the focus to its buddy in the window that has the
    // key, as Alt + the Cyrillic one does (a shortcut of the window that takes the key comes first).
    static void installOnApplication();

    // The Cyrillic letter on the key that types `latin` in a QWERTY layout (lower case), or a null
    // QChar.
    static QChar cyrillicOnKey(QChar latin);
    static QChar latinOnKey(QChar cyrillic);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using QObject::QObject;
    bool labelMnemonic(QWidget *receiver, const QKeyEvent *key) const;

    bool m_labels = false;   // the application-wide instance: labels only
};
