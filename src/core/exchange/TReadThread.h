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
    bool readCfgDone = false;
    std::shared_ptr<const TDataw> readImage;   // the image of the last successful read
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

    // Copies the settings, opens the port on the exchange thread and resumes the loop
    // (counters reset). Returns whether the port opened.
    bool Start(const TPortProperties &p);
    // Why the last Start did not open the port (Transport::openError), empty when not known.
    QString openError() const;
    void Stop();
    // Copies the settings; the thread applies them to the open port before its next transaction
    // (detailed log "Ошибка при установке параметров порта: SetPortProperties" on failure).
    void SetPortProperties(const TPortProperties &p);
    void setAttemptCounts(int read, int write);
    void setBreakMode(bool on);

    RequestId SetDataToWrite(const TDataToWrite &pieces);
    RequestId SetRealTime(const std::array<quint8, 8> &clock);
    RequestId SetWriteCfg(const TDataw &image);
    RequestId SetReadCfg(const TDataw &ranges);
    RequestId SetSN(const QString &serial);
    RequestId SetCmd(quint8 code);
    RequestId ZeroCounters();
    RequestId SetVar1(qint16 v);
    RequestId SetVar2(qint16 v);

    // Waits up to timeoutMs for the request's completion; Pending when the time ran out.
    RequestResult wait(RequestId id, int timeoutMs);
    RequestResult result(RequestId id) const;
    // The request's result with what it brought back (memory-test report, stack top, image read).
    RequestOutcome outcome(RequestId id) const;

    std::shared_ptr<const Snapshot> snapshot() const;
    // ReadCfgDone seen by the UI: clears it and hands over the image read (null if none).
    std::shared_ptr<const TDataw> takeReadCfg();
    // Waits until a pass completes after this call (or timeoutMs); false on time-out.
    bool waitForPass(int timeoutMs);

    ExchangeEvents &events() { return *m_events; }
    bool isRunning() const;

private:
    struct Impl;
    std::unique_ptr<ExchangeEvents> m_events;
    std::unique_ptr<Impl> d;
};
