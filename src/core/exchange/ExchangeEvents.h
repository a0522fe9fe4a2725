#pragma once
#include "config/TDataw.h"
#include "exchange/ServiceCommand.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <cstddef>
#include <memory>

// The kinds of request the UI posts to the exchange thread.
enum class RequestKind { Firmware, WriteConfig, ReadConfig, SerialNumber, Clock, Command, ZeroCounters, Var1, Var2 };

enum class RequestResult { Pending, Ok, Failed, DroppedOffline, Superseded };
using RequestId = quint64;

// A finished request and what it brought back from the module.
struct RequestOutcome {
    RequestId id = 0;
    RequestKind kind = RequestKind::Command;
    RequestResult result = RequestResult::Pending;
    ServiceCommand command = ServiceCommand::GetDeviceStatus;   // Command: the command served
    QString memoryTestReport;               // the memory-test command: the report text
    QByteArray stackTop;                    // the stack-top command: the bytes read
    std::shared_ptr<const TDataw> image;    // ReadConfig: the image read
    std::size_t registersWritten = 0;       // WriteConfig: values sent and acknowledged, blocks in order
};
Q_DECLARE_METATYPE(RequestOutcome)

// What happens on the link, emitted on the exchange thread. The window connects these queued
// (message boxes, the exchange button, the status bar); the CLI prints them. The texts carried
// are the product's own (captions and messages as the operator sees them).
class ExchangeEvents : public QObject {
    Q_OBJECT
public:
    explicit ExchangeEvents(QObject *parent = nullptr);
signals:
    void onlineChanged(bool online);                      // the module started / stopped answering
    // A Start was served: whether the port opened, and why not (Transport::openError, may be empty).
    void portOpened(bool ok, const QString &reason);
    void requestFinished(const RequestOutcome &outcome);  // every posted request, with its data
    // A request dropped because the module is not online; caption and text of the operator's warning.
    void requestDropped(RequestKind kind, const QString &caption, const QString &text);
    void configurationRead(const QString &statusText);    // "Конфигурация контроллера: <code>"
    void serialNumberWritten();                           // the automatic serial counter advances
    void loopStopped();                                   // the exchange loop stopped
    void exchangeFailed(const QString &message);          // an unexpected error stopped the exchange
};
