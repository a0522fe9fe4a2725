#pragma once
#include "config/TDataw.h"
#include "exchange/Link.h"
#include "exchange/Routines.h"
#include "firmware/TDataToWrite.h"
#include "service/PortProperties.h"

#include <QString>

#include <array>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class QThread;

// Everything the UI may read about the exchange, published as a whole by the thread.
struct Snapshot {
    bool running = false;           // the loop runs (between Start and the stop being served)
    bool online = false;
    bool identified = false;
    ModuleType moduleType = ModuleType::WG01;
    std::array<QString, 7> deviceId;      // decoded texts
    std::array<QByteArray, 7> deviceIdRaw; // code-page-1251 bytes (CRC OS)
    bool statusValid = false;
    std::vector<quint16> status;
    bool busy = false;
    double progress = 0;
    int goodCount = 0;
    int errorCount = 0;
    quint64 passes = 0;             // completed loop passes (lets a caller wait for a fresh result)
};


// The exchange thread: owns the transport and the Link and runs the loop (identification,
// status, then the posted requests while online). Setters are called from the UI thread; they
// store the data and then the flag under one small mutex. Posting the same kind twice keeps
// the later data (the earlier request completes as Superseded).
class TReadThread {
public:
    // The factory lets tests put a FakeTransport under the thread; by default makeTransport().
    using TransportFactory = std::function<std::unique_ptr<Transport>(const QString &portName)>;
    explicit TReadThread(TransportFactory factory = {}, Clock &clock = systemClock());
    ~TReadThread();   // bounded: stops the loop, closes the port, joins the thread
    TReadThread(const TReadThread &) = delete;
    TReadThread &operator=(const TReadThread &) = delete;

    static constexpr int kOpenWaitMs = 15000;   // TCP connects and slow USB adapters

    // Copies the settings and returns at once; the exchange thread opens the port, resumes the
    // loop (counters reset) and reports ExchangeEvents::portOpened.
    void Start(const TPortProperties &p);
    // Start, then wait up to timeoutMs for the port to open (the command line and tests).
    bool startAndWait(const TPortProperties &p, int timeoutMs = kOpenWaitMs);
    // Why the last Start did not open the port (Transport::openError), empty when not known.
    QString openError() const;
    void Stop();
    // Copies the settings; the thread applies them to the open port before its next transaction
    // (detailed log "Ошибка при установке параметров порта: SetPortProperties" on failure).
    void SetPortProperties(const TPortProperties &p);
    // The module address alone: the next transaction goes to it, the port is left as it is.
    void setModuleAddress(quint8 address);
    void setAttemptCounts(int read, int write);
    void setBreakMode(bool on);

    RequestId SetDataToWrite(const TDataToWrite &pieces);
    RequestId SetRealTime(const std::array<quint8, 8> &clock);
    RequestId SetWriteCfg(const TDataw &image);
    RequestId SetReadCfg(const TDataw &ranges);
    RequestId SetSN(const QString &serial);
    // GetDeviceStatus is "no command": nothing is posted and 0 comes back.
    RequestId SetCmd(ServiceCommand command);
    RequestId ZeroCounters();
    // The output mask of a module type with outputs: WG-03 in register 2, PV-X in register 4.
    // Served whether or not the module answers; 0 (nothing posted) for a type without outputs.
    RequestId writeOutputs(ModuleType type, qint16 mask);

    // Waits up to timeoutMs for the request's completion; Pending when the time ran out.
    RequestResult wait(RequestId id, int timeoutMs);
    RequestResult result(RequestId id) const;
    // The request's result with what it brought back (memory-test report, stack top, image read,
    // registers written); the same outcome ExchangeEvents::requestFinished carries.
    RequestOutcome outcome(RequestId id) const;

    std::shared_ptr<const Snapshot> snapshot() const;
    // Waits until a pass completes after this call (or timeoutMs); false on time-out.
    bool waitForPass(int timeoutMs);

    ExchangeEvents &events() { return *m_events; }
    bool isRunning() const;

private:
    struct Impl;
    std::unique_ptr<ExchangeEvents> m_events;
    std::unique_ptr<Impl> d;
};
