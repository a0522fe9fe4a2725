#pragma once
#include <QDialog>

class QLineEdit;

// The serial-number dialog: borderless, on top, modal; "OK" accepts the text of `edtSN`.
class TfrmInputStr : public QDialog {
    Q_OBJECT
public:
    explicit TfrmInputStr(QWidget *parent = nullptr);
    QLineEdit *edtSN() const { return m_sn; }
    QString serialNumber() const;

protected:
    void showEvent(QShowEvent *e) override;

private:
    QLineEdit *m_sn;
};
