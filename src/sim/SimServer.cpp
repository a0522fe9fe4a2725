#include "sim/SimServer.h"
#include "sim/Module.h"

namespace wgsim {

struct SimServer::Impl {
    explicit Impl(const SimOptions &o) : options(o), module(o.moduleType, o.address, o.appName) {}
    SimOptions options;
    Module module;
};

Fault parseFault(const QString &, bool *ok)
{
    if (ok)
        *ok = false;
    return {};
}

SimServer::SimServer(const SimOptions &options) : d(std::make_unique<Impl>(options)) {}
SimServer::~SimServer() = default;
bool SimServer::startPty(QString *error) { if (error) *error = QStringLiteral("not implemented"); return false; }
bool SimServer::startDevice(const QString &, QString *error) { if (error) *error = QStringLiteral("not implemented"); return false; }
bool SimServer::startTcp(quint16, QString *error) { if (error) *error = QStringLiteral("not implemented"); return false; }
QString SimServer::endpoint() const { return {}; }
void SimServer::stop() {}
Module &SimServer::module() { return d->module; }
void SimServer::setFaults(const QList<Fault> &faults) { d->options.faults = faults; }
quint64 SimServer::requestsSeen() const { return 0; }
quint64 SimServer::breaksSeen() const { return 0; }

} // namespace wgsim
