#pragma once
#include "exchange/Link.h"
#include "exchange/Transport.h"
#include "service/PortProperties.h"

#include <QString>

#include <atomic>
#include <functional>
#include <memory>

// The port and a Link used directly on the calling thread, for work that cannot share the line
// with the exchange loop (searching for a module, measuring the link): the exchange must be off.
class DirectLink {
public:
    using TransportFactory = std::function<std::unique_ptr<Transport>(const QString &portName)>;
    explicit DirectLink(TransportFactory factory = {}, Clock &clock = systemClock());
    ~DirectLink();

    // Opens the port with `p`; false when it did not open.
    bool open(const TPortProperties &p);
    // New rate, parity, address or time-outs on the open port.
    bool apply(const TPortProperties &p);
    void close();
    Link &link() { return m_link; }
    ExchangeEvents &events() { return m_events; }
    // Makes every wait end early (another thread may call it).
    void cancel() { m_cancel.store(true); }
    bool cancelled() const { return m_cancel.load(); }

private:
    TransportFactory m_factory;
    ExchangeEvents m_events;
    std::unique_ptr<Transport> m_port;
    Link m_link;
    std::atomic<bool> m_cancel{false};
};
