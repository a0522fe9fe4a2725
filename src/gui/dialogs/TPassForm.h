#pragma once
#include <QDialog>

class PassFormModel;
class QLabel;
class QLineEdit;
class QGroupBox;
class QToolButton;

// "Расширенные функции": the password dialog over PassFormModel. The change box opens and
// closes with `cxCh`; it cannot be closed while a new password is forced.
class TPassForm : public QDialog {
    Q_OBJECT
public:
    explicit TPassForm(PassFormModel &model, QWidget *parent = nullptr);

    void confirmPassword();
    void reject() override;   // "Отмена", Escape

protected:
    void showEvent(QShowEvent *e) override;

private:
    void applyLayout();

    PassFormModel &m_model;
    QLabel *m_oldLabel;
    QLineEdit *m_old, *m_new, *m_new2;
    QToolButton *m_splitter;
    QGroupBox *m_box;
};
