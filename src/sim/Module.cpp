#include "sim/Module.h"

namespace wgsim {

struct Module::Impl {
    int type = 5;
    quint8 address = 247;
    QString appName;
};

Module::Module(int moduleType, quint8 address, const QString &appName) : d(std::make_unique<Impl>())
{
    d->type = moduleType;
    d->address = address;
    d->appName = appName;
}
Module::~Module() = default;
QByteArray Module::answer(const QByteArray &) { return {}; }
int Module::moduleType() const { return d->type; }
quint8 Module::address() const { return d->address; }
void Module::setAddress(quint8 address) { d->address = address; }
QString Module::modelName() const { return {}; }
QString Module::appName() const { return d->appName; }
void Module::setAppName(const QString &name) { d->appName = name; }
QVector<quint16> Module::statusBlock() const { return {}; }
quint16 Module::reg(quint16) const { return 0; }
void Module::setReg(quint16, quint16) {}
QByteArray Module::program(quint32, int count) const { return QByteArray(count, char(0xFF)); }
void Module::setProgram(quint32, const QByteArray &) {}
QString Module::serialNumber() const { return {}; }
void Module::setSerialNumber(const QString &) {}
QDateTime Module::clock() const { return {}; }
void Module::setClock(const QDateTime &) {}
bool Module::running() const { return false; }
bool Module::hasUserApp() const { return false; }
bool Module::programming() const { return false; }
void Module::setMemoryTestMs(int) {}
void Module::setRefuseProgramming(bool) {}

} // namespace wgsim
