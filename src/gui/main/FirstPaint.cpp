/*
 * Defers work past a widget's first paint: a watcher owned by the widget filters its events,
 * queues the work on the first Paint and then deletes itself.
 */
#include "main/FirstPaint.h"

#include <QEvent>
#include <QTimer>

namespace {

class FirstPaintWatch : public QObject {
public:
    FirstPaintWatch(QWidget *widget, std::function<void()> work) : QObject(widget), m_work(std::move(work))
    {
        widget->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && m_work) {
            watched->removeEventFilter(this);
            // A zero-delay timer runs the work at the next turn of the loop, with the widget as
            // context.
            QTimer::singleShot(0, parent(), std::move(m_work));
            m_work = nullptr;
            deleteLater();
        }
        return false;
    }

private:
    std::function<void()> m_work;
};

} // namespace

void afterFirstPaint(QWidget *widget, std::function<void()> work)
{
    new FirstPaintWatch(widget, std::move(work));
}
