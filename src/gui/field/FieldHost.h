#pragma once
#include "config/TDataw.h"
#include "service/PortProperties.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class ConfigSession;
class QTabWidget;
class QThread;
class QWidget;
class TReadThread;

// What the field dialogs need from the main window, as the window gives it. The dialogs are
// built before the window and know nothing of its widgets.
struct FieldHost {
    QWidget *window = nullptr;
    TReadThread *thread = nullptr;
    ConfigSession *session = nullptr;
    // The window's link settings (port box and address included) and its port list.
    std::function<TPortProperties()> portProperties;
    std::function<QStringList()> ports;
    // The exchange button.
    std::function<bool()> exchangeOn;
    std::function<void(bool on)> setExchange;
    // New link settings for the window (port, address, rate, parity, waits, attempts).
    std::function<void(const TPortProperties &p)> usePortProperties;
    // The configuration as the pages show it (typed values applied into the image).
    std::function<TDataw()> configuration;
    // A configuration file becomes the window's configuration; false (box shown) when it did not load.
    std::function<bool(const QString &path)> openConfiguration;
    // Brings the "Конфигурация" tab forward and returns its page control (cxPageControl2).
    std::function<QTabWidget *()> configPages;
};

// Takes the line from the exchange for a job that opens the port itself, and gives it back.
class ExchangePause : public QObject {
    Q_OBJECT
public:
    ExchangePause(const FieldHost &host, QObject *parent = nullptr);
    // Calls `then` once the exchange has closed the port (at once when it is off).
    void take(std::function<void()> then);
    // Switches the exchange back on when it was on at take().
    void giveBack();
    bool wasOn() const { return m_wasOn; }

private:
    void released();

    const FieldHost &m_host;
    std::function<void()> m_then;
    bool m_wasOn = false;
    bool m_waiting = false;
};

// Runs `job` on a thread of its own; `done` runs on `receiver`'s thread when it has finished.
// The thread is a child of `receiver`: its owner waits for it (after cancelling the job).
QThread *runOffThread(QObject *receiver, std::function<void()> job, std::function<void()> done);

// Calls `f` on `receiver`'s thread (from any thread).
void postTo(QObject *receiver, std::function<void()> f);
