#pragma once
// The pure model of one WG module: request frame in, answer frame out. Thread-safe.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVector>
#include <QtGlobal>

#include <memory>

namespace wgsim {

class Module {
public:
    explicit Module(int moduleType = 5, quint8 address = 247, const QString &appName = {});
    ~Module();
    Module(const Module &) = delete;
    Module &operator=(const Module &) = delete;

    // A whole RTU frame (address .. CRC). Empty result = the module stays silent.
    QByteArray answer(const QByteArray &requestFrame);

    int moduleType() const;
    quint8 address() const;
    void setAddress(quint8 address);
    QString modelName() const;
    QString appName() const;
    void setAppName(const QString &name);

    QVector<quint16> statusBlock() const;                     // as 0x03 from register 0 would answer now
    quint16 reg(quint16 address) const;                       // status block or configuration space
    void setReg(quint16 address, quint16 value);
    QByteArray program(quint32 address, int count) const;    // program memory, 0xFF where never written
    void setProgram(quint32 address, const QByteArray &bytes);
    QString serialNumber() const;
    void setSerialNumber(const QString &serial);
    QDateTime clock() const;
    void setClock(const QDateTime &time);

    bool running() const;
    bool hasUserApp() const;
    bool programming() const;
    void setMemoryTestMs(int ms);                 // how long sub-code 8 takes to answer
    void setRefuseProgramming(bool refuse);       // Begin Programming answers a refusing status

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace wgsim
