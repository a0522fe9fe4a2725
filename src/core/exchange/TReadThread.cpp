#include "exchange/TReadThread.h"

struct TReadThread::Impl {
    std::shared_ptr<const Snapshot> snap = std::make_shared<const Snapshot>();
};

TReadThread::TReadThread(TransportFactory, Clock &) : m_events(std::make_unique<ExchangeEvents>()), d(std::make_unique<Impl>()) {}
TReadThread::~TReadThread() = default;
bool TReadThread::Start(const TPortProperties &) { return false; }
void TReadThread::Stop() {}
void TReadThread::SetPortProperties(const TPortProperties &) {}
void TReadThread::setAttemptCounts(int, int) {}
void TReadThread::setBreakMode(bool) {}
RequestId TReadThread::SetDataToWrite(const TDataToWrite &) { return 0; }
RequestId TReadThread::SetRealTime(const std::array<quint8, 8> &) { return 0; }
RequestId TReadThread::SetWriteCfg(const TDataw &) { return 0; }
RequestId TReadThread::SetReadCfg(const TDataw &) { return 0; }
RequestId TReadThread::SetSN(const QString &) { return 0; }
RequestId TReadThread::SetCmd(quint8) { return 0; }
RequestId TReadThread::ZeroCounters() { return 0; }
RequestId TReadThread::SetVar1(qint16) { return 0; }
RequestId TReadThread::SetVar2(qint16) { return 0; }
RequestResult TReadThread::wait(RequestId, int) { return RequestResult::Failed; }
RequestResult TReadThread::result(RequestId) const { return RequestResult::Failed; }
std::shared_ptr<const Snapshot> TReadThread::snapshot() const { return d->snap; }
std::shared_ptr<const TDataw> TReadThread::takeReadCfg() { return nullptr; }
bool TReadThread::waitForPass(int) { return false; }
bool TReadThread::isRunning() const { return false; }
