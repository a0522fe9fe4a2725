/*
 * Lets the user set the controller clock from a modeless, borderless, always-on-top dialog. Each
 * show centres the dialog on the parent window, and FormShow fills the date and time edits by
 * parsing the text from the statusClockText callback. "Текущее время" copies the computer's clock
 * into the edits. "Ок" converts them into ControllerClockBytes and hands those to the setRealTime
 * callback. The owner sets both callbacks; when one is unset, FormShow parses an empty text and
 * "Ок" sends nothing.
 */
#include "dialogs/TfrmInputTime.h"

#include "dialogs/DialogFrame.h"
#include "common/Prompter.h"
#include "service/WgError.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

TfrmInputTime::TfrmInputTime(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("TfrmInputTime"));
    setWindowTitle(tr("Установка времени"));
    // Modeless, so the rest of the window stays usable while the dialog is open.
    setModal(false);
    auto *v = raisedPanel(this, new QLabel(tr("Установка времени")));

    auto *form = new QFormLayout;
    m_date = new QDateEdit;
    m_date->setObjectName(QStringLiteral("edCfg_MonthDay"));
    m_date->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    m_date->setCalendarPopup(true);
    m_time = new QTimeEdit;
    m_time->setObjectName(QStringLiteral("edCfg_HourMin"));
    m_time->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    auto *ld = new QLabel(tr("Дата"));
    ld->setBuddy(m_date);
    auto *lt = new QLabel(tr("Время"));
    lt->setBuddy(m_time);
    form->addRow(ld, m_date);
    form->addRow(lt, m_time);
    v->addLayout(form);

    auto *row = new QHBoxLayout;
    auto *cur = new QPushButton(tr("Текущее время"));
    cur->setObjectName(QStringLiteral("But_CurDate"));
    cur->setToolTip(tr("Установить текущее системное время"));
    auto *ok = new QPushButton(tr("Ок"));
    ok->setObjectName(QStringLiteral("But_WriteDate"));
    ok->setToolTip(tr("Установка заданного времени"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(tr("Отмена"));
    cancel->setObjectName(QStringLiteral("But_ClosefrmTime"));
    cancel->setToolTip(tr("Закрыть окно"));
    row->addWidget(cur);
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    v->addLayout(row);
    connect(cur, &QPushButton::clicked, this, &TfrmInputTime::But_CurDateClick);
    connect(ok, &QPushButton::clicked, this, &TfrmInputTime::But_WriteDateClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmInputTime::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (parentWidget())
        move(parentWidget()->window()->geometry().center() - rect().center());
    FormShow();
}

bool TfrmInputTime::FormShow()
{
    try {
        // Only WgError is caught; when parsing fails, the edits keep their previous values.
        const QDateTime t = ParseStatusClockText(statusClockText ? statusClockText() : QString());
        m_date->setDate(t.date());
        m_time->setTime(t.time());
        return true;
    } catch (const WgError &e) {
        Prompter::instance().error(this, windowTitle(), e.message());
        return false;
    }
}

void TfrmInputTime::But_CurDateClick()
{
    // Fills the edits only; nothing is sent until "Ок".
    const QDateTime now = QDateTime::currentDateTime();
    m_date->setDate(now.date());
    m_time->setTime(now.time());
}

void TfrmInputTime::But_WriteDateClick()
{
    QString failure;
    try {
        const ControllerClockBytes b = ClockBytesForDialog(m_date->date(), m_time->time());
        if (setRealTime)
            setRealTime(b);
    } catch (const WgError &e) {
        failure = e.message();
    }
    // The dialog closes before any conversion error is shown, so the message is parented to the
    // owner window rather than to the closed dialog; a failed conversion skips setRealTime.
    accept();
    if (!failure.isEmpty())
        Prompter::instance().error(parentWidget(), windowTitle(), failure);
}
