#pragma once
#include <QMessageBox>
#include <QString>

class QWidget;

// Every message box and question of the window goes through one Prompter, so tests can answer
// them without a modal loop (tests/support/RecordingPrompter.h) while the program shows real boxes.
class Prompter {
public:
    virtual ~Prompter() = default;
    virtual void information(QWidget *parent, const QString &caption, const QString &text) = 0;
    virtual void warning(QWidget *parent, const QString &caption, const QString &text) = 0;
    virtual void error(QWidget *parent, const QString &caption, const QString &text) = 0;
    // Returns the button pressed (one of `buttons`).
    virtual QMessageBox::StandardButton question(QWidget *parent, const QString &caption, const QString &text,
                                                 QMessageBox::StandardButtons buttons
                                                 = QMessageBox::Yes | QMessageBox::No) = 0;

    // The prompter the window uses; a test installs its own (nullptr restores the real one).
    static Prompter &instance();
    static void install(Prompter *p);
};

class MessageBoxPrompter : public Prompter {
public:
    void information(QWidget *parent, const QString &caption, const QString &text) override;
    void warning(QWidget *parent, const QString &caption, const QString &text) override;
    void error(QWidget *parent, const QString &caption, const QString &text) override;
    QMessageBox::StandardButton question(QWidget *parent, const QString &caption, const QString &text,
                                         QMessageBox::StandardButtons buttons) override;
};
