/*
 * Asks for a module serial number in a borderless, always-on-top modal dialog whose line edit
 * takes up to eight digits. OK and Cancel reach accept and reject through the button box, and the
 * owner reads the text afterwards with serialNumber.
 */
#include "dialogs/TfrmInputStr.h"

#include "dialogs/DialogFrame.h"

#include <QDialogButtonBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmInputStr::TfrmInputStr(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("TfrmInputStr"));
    setWindowTitle(tr("Серийный номер"));
    setModal(true);
    auto *v = raisedPanel(this, new QLabel(tr("  Внимание! Серийный номер модуля должен быть уникальным!")));
    auto *label = new QLabel(tr("Введите серийный номер:"));
    m_sn = new QLineEdit;
    m_sn->setObjectName(QStringLiteral("edtSN"));
    // The mask character 0 permits a digit but does not require one, so fewer than eight digits
    // are accepted.
    m_sn->setInputMask(QStringLiteral("00000000"));   // eight optional digits
    m_sn->setText(QString());
    label->setBuddy(m_sn);
    v->addWidget(label);
    v->addWidget(m_sn);
    auto *buttons = new QDialogButtonBox;
    auto *cancel = buttons->addButton(tr("Отмена"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("butCancel"));
    auto *ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("butOK"));
    ok->setDefault(true);
    v->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

QString TfrmInputStr::serialNumber() const
{
    // Trimmed, so any spaces around the digits are dropped.
    return m_sn->text().trimmed();
}

void TfrmInputStr::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // Centred on the parent's top-level window after the base handler has run, when the dialog's
    // size is known.
    if (parentWidget())
        move(parentWidget()->window()->geometry().center() - rect().center());
}
