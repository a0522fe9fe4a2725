/*
 * Holds at most one open port: open() closes any earlier one, makes a transport through the
 * factory and hands it to the Link with the port's settings and attempt counts, and close()
 * detaches the Link before the port goes.
 */
#include "field/DirectLink.h"

DirectLink::DirectLink(TransportFactory factory, Clock &clock)
    : m_factory(std::move(factory)), m_link(nullptr, m_events, clock)
{
    // An empty factory falls back to makeTransport by port name.
    if (!m_factory)
        m_factory = [](const QString &name) { return makeTransport(name); };
    // The Link and each port share one cancel flag, so cancel() cuts short waits in both.
    m_link.setCancelFlag(&m_cancel);
}

DirectLink::~DirectLink() { close(); }

bool DirectLink::open(const TPortProperties &p)
{
    close();
    m_port = m_factory(p.ComPort);
    if (!m_port)
        return false;
    m_port->setCancelFlag(&m_cancel);
    if (!m_port->open(p)) {
        m_port.reset();
        return false;
    }
    // The Link is given the port only once it has opened; a failed open leaves the Link with none.
    m_link.setPort(m_port.get());
    m_link.setSettings(p);
    m_link.setAttemptCounts(p.TryCntRead, p.TryCntWrite);
    return true;
}

bool DirectLink::apply(const TPortProperties &p)
{
    m_link.setAttemptCounts(p.TryCntRead, p.TryCntWrite);
    return m_link.setupPort(p);
}

void DirectLink::close()
{
    if (m_port)
        m_port->close();
    m_port.reset();
    m_link.setPort(nullptr);
}
