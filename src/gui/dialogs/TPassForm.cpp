/*
 * A password dialog over PassFormModel, which holds the rules and the state. The dialog copies the
 * field texts into the model on apply. applyLayout re-reads the box state, splitter enablement,
 * label text and height from the model after each show and toggle. A failed apply shows the
 * model's message and keeps the dialog open.
 */
#include "dialogs/TPassForm.h"

#include "common/Prompter.h"
#include "live/PassForm.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

TPassForm::TPassForm(PassFormModel &model, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_model(model)
{
    setObjectName(QStringLiteral("TPassForm"));
    setWindowTitle(tr("Расширенные функции"));
    setModal(true);

    auto *v = new QVBoxLayout(this);
    auto *top = new QFormLayout;
    m_oldLabel = new QLabel(m_model.oldLabel());
    m_oldLabel->setObjectName(QStringLiteral("lbOldEdit"));
    m_old = new QLineEdit;
    m_old->setObjectName(QStringLiteral("OldEdit"));
    m_old->setEchoMode(QLineEdit::Password);
    m_oldLabel->setBuddy(m_old);
    top->addRow(m_oldLabel, m_old);
    v->addLayout(top);

    m_splitter = new QToolButton;
    m_splitter->setObjectName(QStringLiteral("cxCh"));
    m_splitter->setCheckable(true);
    m_splitter->setText(tr("Сменить пароль"));
    m_splitter->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_splitter->setAutoRaise(true);
    m_splitter->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    v->addWidget(m_splitter);

    m_box = new QGroupBox;
    m_box->setObjectName(QStringLiteral("PassBox"));
    auto *bf = new QFormLayout(m_box);
    m_new = new QLineEdit;
    m_new->setObjectName(QStringLiteral("NewEdit"));
    m_new->setEchoMode(QLineEdit::Password);
    m_new2 = new QLineEdit;
    m_new2->setObjectName(QStringLiteral("NewEdit2"));
    m_new2->setEchoMode(QLineEdit::Password);
    auto *l1 = new QLabel(tr("Новый пароль"));
    l1->setBuddy(m_new);
    auto *l2 = new QLabel(tr("Повторите новый пароль"));
    l2->setBuddy(m_new2);
    bf->addRow(l1, m_new);
    bf->addRow(l2, m_new2);
    v->addWidget(m_box);
    v->addStretch();

    auto *row = new QHBoxLayout;
    auto *canc = new QPushButton(tr("Отмена"));
    canc->setObjectName(QStringLiteral("Canc"));
    // Neither button is a default button, so Enter in a field reaches confirmPassword only through
    // returnPressed.
    canc->setAutoDefault(false);
    auto *app = new QPushButton(tr("Применить"));
    app->setObjectName(QStringLiteral("App"));
    app->setAutoDefault(false);
    row->addStretch();
    row->addWidget(canc);
    row->addWidget(app);
    v->addLayout(row);

    connect(app, &QPushButton::clicked, this, &TPassForm::confirmPassword);
    connect(canc, &QPushButton::clicked, this, &TPassForm::reject);
    for (QLineEdit *e : {m_old, m_new, m_new2})
        connect(e, &QLineEdit::returnPressed, this, &TPassForm::confirmPassword);
    // The model is told first; applyLayout then shows whatever state the model settles on.
    connect(m_splitter, &QToolButton::toggled, this, [this](bool open) {
        if (open)
            m_model.openChangeBox();
        else
            m_model.closeChangeBox();
        applyLayout();
    });
}

void TPassForm::showEvent(QShowEvent *e)
{
    // The model is reset for this showing before applyLayout reads it.
    m_model.show();
    applyLayout();
    m_old->clear();
    m_old->setFocus();
    QDialog::showEvent(e);
    if (parentWidget())
        move(parentWidget()->window()->geometry().center() - rect().center());
}

void TPassForm::applyLayout()
{
    const bool open = m_model.passBoxVisible();
    {
        // Blocked so that setting the check does not fire toggled and call the model and
        // applyLayout again.
        const QSignalBlocker block(m_splitter);
        m_splitter->setChecked(open);
    }
    m_splitter->setEnabled(m_model.splitterEnabled());
    m_splitter->setArrowType(open ? Qt::UpArrow : Qt::DownArrow);
    m_box->setVisible(open);
    // The new-password fields are emptied each time the box opens.
    if (open) {
        m_new->clear();
        m_new2->clear();
    }
    m_oldLabel->setText(m_model.oldLabel());
    setFixedHeight(m_model.dialogHeight());
}

void TPassForm::confirmPassword()
{
    m_model.oldText = m_old->text();
    m_model.newText = m_new->text();
    m_model.newText2 = m_new2->text();
    const auto r = m_model.apply();
    // On any result other than Accepted, the model's message is shown and the fields are kept for
    // correction.
    if (r != PassFormModel::ApplyResult::Accepted) {
        Prompter::instance().information(this, windowTitle(), m_model.lastMessage());
        return;
    }
    m_old->clear();
    m_new->clear();
    m_new2->clear();
    QDialog::accept();
}

void TPassForm::reject()
{
    // The model is told about the cancel, and all three fields are emptied before the dialog
    // closes.
    m_model.cancel();
    m_old->clear();
    m_new->clear();
    m_new2->clear();
    QDialog::reject();
}
