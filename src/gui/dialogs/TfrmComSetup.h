#pragma once
#include "service/PortProperties.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QSpinBox;
class QCheckBox;

// "Настройки": the link settings other than the port and the address. Edits `settings`
// (the application's current link settings) in place on "ОК".
class TfrmComSetup : public QDialog {
    Q_OBJECT
public:
    explicit TfrmComSetup(TPortProperties &settings, QWidget *parent = nullptr);

    // Fills every control from the current settings (also on every show).
    void FormCreate();

protected:
    void showEvent(QShowEvent *e) override;

private:
    void applySettings();

    TPortProperties &m_settings;
    QComboBox *m_baud, *m_byteSize, *m_parity, *m_stopBits;
    QLineEdit *m_timeouts[5];
    QSpinBox *m_tryWrite, *m_tryRead;
    QCheckBox *m_purgeRead, *m_purgeWrite;
    QComboBox *m_language;
};
