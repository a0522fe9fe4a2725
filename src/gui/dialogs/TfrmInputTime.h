#pragma once
#include "live/ControllerClock.h"

#include <QDialog>

#include <functional>

class QDateEdit;
class QTimeEdit;

// "Установка времени": modeless, borderless, on top. On show it takes the controller clock
// as the status table shows it; "Ок" hands the clock bytes to `setRealTime`.
class TfrmInputTime : public QDialog {
    Q_OBJECT
public:
    explicit TfrmInputTime(QWidget *parent = nullptr);

    std::function<QString()> statusClockText;                       // value cell of the clock row
    std::function<void(const ControllerClockBytes &)> setRealTime;   // SetRealTime on the thread

    // FormShow; false when the clock could not be read ("Нет данных с устройства" shown).
    bool FormShow();
    void But_CurDateClick();
    void But_WriteDateClick();

    QDateEdit *dateEdit() const { return m_date; }
    QTimeEdit *timeEdit() const { return m_time; }

protected:
    void showEvent(QShowEvent *e) override;

private:
    QDateEdit *m_date;
    QTimeEdit *m_time;
};
