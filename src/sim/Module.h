#pragma once
// The pure model of one WG module: a request frame in, an answer frame out. Thread-safe: the
// server thread answers while tests and the executable inspect or change the state.

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>
#include <QVector>
#include <QtGlobal>

#include "service/Crc.h"
#include "service/ModuleTypes.h"

#include <functional>
#include <memory>

namespace wgsim {

// Status byte of the 0x6C answers (sub-codes 0-8).
enum ServiceStatus : quint8 {
    StatusOk = 0,
    StatusRefused = 1,        // not allowed in the present state (e.g. Run while programming)
    StatusNoApplication = 2,  // Run with no user application
};
// Get Device Status (sub-code 0) reports these bits; 0 = running normally.
enum DeviceStatusBits : quint8 { DeviceProgramming = 0x01, DeviceStopped = 0x02 };

constexpr quint16 kConfigFirst = 0xC000;
constexpr quint16 kConfigLast = 0xEBFF;
constexpr quint32 kSerialAddress = 0x00200000; // 8 characters, code page 1251
constexpr quint32 kSerialAreaSize = 0x100;

class Module {
public:
    explicit Module(ModuleType moduleType = ModuleType::WG43, quint8 address = 247, const QString &appName = {});
    ~Module();
    Module(const Module &) = delete;
    Module &operator=(const Module &) = delete;

    struct Reply {
        QByteArray frame; // empty = no answer
        int delayMs = 0;  // how long the module works before answering (the memory test)
    };
    // A whole RTU frame (address .. CRC). Frames for another address or with a bad CRC get no answer.
    Reply process(const QByteArray &requestFrame);
    QByteArray answer(const QByteArray &requestFrame) { return process(requestFrame).frame; }

    // Length of the request starting at the head of `buffered`: > 0 the full length,
    // 0 = not enough bytes yet to know, -1 = unknown function (only the line gap ends it).
    static int requestLength(QByteArrayView buffered);

    ModuleType moduleType() const;
    quint8 address() const;
    void setAddress(quint8 address);
    QString deviceId(int object) const; // identification objects 0-6 as answered now
    // Replaces the text of object 0-6 (e.g. a Model Name no type matches); a null text restores it.
    void setDeviceId(int object, const QString &text);
    QString appName() const;            // the name the application reports while present
    void setAppName(const QString &name);

    QVector<quint16> statusBlock() const; // as a read of register 0.. would answer now
    quint16 reg(quint16 address) const;   // status block or configuration space
    // Configuration space: stores the value. Status block: pins that register to the value (the live
    // model no longer drives it) until unpinStatus().
    void setReg(quint16 address, quint16 value);
    void unpinStatus();
    // Loads configuration registers from the configuration text format ("C001: 0000, 0064" per line).
    // Nothing is stored when a line is bad; `error` names it.
    bool loadConfig(const QString &text, QString *error);

    QByteArray program(quint32 address, int count) const; // 0xFF where never written (any 32-bit address)
    void setProgram(quint32 address, const QByteArray &bytes);
    QString serialNumber() const;
    // As if written by the master: the product code shows it from now on ("WG-43 (s/n: 00012345)").
    void setSerialNumber(const QString &serial);
    // Back to the factory number, not shown in the product code (a module fresh from assembly).
    void eraseSerialNumber();
    QDateTime clock() const; // the module's real-time clock now
    void setClock(const QDateTime &time);

    bool running() const;
    bool hasUserApp() const;
    bool programming() const;
    quint16 resetCauses() const;

    void setMemoryTestMs(int ms);         // time sub-code 8 takes (default 2500)
    void setMemoryFaults(quint8 chipMask); // faulty memory chips: bit 0 = chip 1
    // Monotonic milliseconds driving inputs, counters, analogue values and the clock. Tests inject one.
    void setTimeSource(std::function<qint64()> msNow);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// Frame helpers shared by the model, the server and tests.
using ::withCrc;
bool crcOk(QByteArrayView frame);
QByteArray exceptionFrame(quint8 address, quint8 function, quint8 code);

} // namespace wgsim
