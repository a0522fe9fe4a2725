/*
 * Pauses the window's exchange for a job that opens the port itself, and moves work between
 * threads: runOffThread runs a job on a new thread and calls back on the receiver's thread, postTo
 * queues a call onto it. ExchangePause's take, released and giveBack share m_waiting, so the
 * callback given to take runs at most once per take.
 */
#include "field/FieldHost.h"

#include "exchange/TReadThread.h"

#include <QMetaObject>
#include <QThread>
#include <QTimer>

ExchangePause::ExchangePause(const FieldHost &host, QObject *parent) : QObject(parent), m_host(host)
{
    // Queued, so released() runs on this object's thread and not on the exchange loop's.
    connect(&m_host.thread->events(), &ExchangeEvents::loopStopped, this, [this] { released(); }, Qt::QueuedConnection);
}

void ExchangePause::take(std::function<void()> then)
{
    m_then = std::move(then);
    m_wasOn = m_host.exchangeOn && m_host.exchangeOn();
    m_waiting = true;
    if (m_wasOn)
        m_host.setExchange(false);
    // A thread that is not running holds no port, so the job may start at once.
    if (!m_host.thread->isRunning()) {
        released();
        return;
    }
    // The stop is served between two transactions; the loop reports it. A poll covers a stop
    // served before the report was connected.
    auto *poll = new QTimer(this);
    poll->setInterval(50);
    connect(poll, &QTimer::timeout, this, [this, poll] {
        if (!m_waiting)
            poll->deleteLater();
        else if (!m_host.thread->isRunning())
            released();
    });
    poll->start();
}

void ExchangePause::released()
{
    if (!m_waiting)
        return;
    m_waiting = false;
    // Moving m_then out leaves it empty before the call.
    if (auto then = std::move(m_then))
        then();
}

void ExchangePause::giveBack()
{
    m_waiting = false;
    if (m_wasOn && m_host.setExchange)
        m_host.setExchange(true);
    m_wasOn = false;
}

QThread *runOffThread(QObject *receiver, std::function<void()> job, std::function<void()> done)
{
    QThread *t = QThread::create(std::move(job));
    t->setParent(receiver);
    // The thread deletes itself only after `job` returned, so `done` can read what the job wrote
    // without a lock.
    QObject::connect(t, &QThread::finished, receiver, [t, done = std::move(done)] {
        t->deleteLater();
        if (done)
            done();
    });
    t->start();
    return t;
}

void postTo(QObject *receiver, std::function<void()> f)
{
    QMetaObject::invokeMethod(receiver, std::move(f), Qt::QueuedConnection);
}
