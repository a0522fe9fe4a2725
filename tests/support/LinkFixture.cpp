/*
 * Turns detailed logging on and file logging off, captures screen lines and opens the fake port
 * before the link receives the same properties and their attempt counts. The destructor restores
 * the earlier detailed setting.
 */
#include "LinkFixture.h"

#include "exchange/Frame.h"
#include "service/Log.h"

LinkFixture::LinkFixture() : m_wasDetailed(LogHub::detailed())
{
    LogHub::setDetailed(true);
    LogHub::setFileEnabled(false);
    // Screen lines are "hh:mm:ss text"; keep the text. Direct: the routines run on this thread.
    m_conn = QObject::connect(&LogHub::instance(), &LogHub::screenLine, [this](const QString &line) {
        const int sp = line.indexOf(QLatin1Char(' '));
        logLines << (sp >= 0 ? line.mid(sp + 1) : line);
    });
    TPortProperties p;
    p.ComPort = QStringLiteral("fake");
    p.RTU = 1;
    port.open(p);
    link.setSettings(p);
    link.setAttemptCounts(p.TryCntRead, p.TryCntWrite);
}

LinkFixture::~LinkFixture()
{
    QObject::disconnect(m_conn);
    LogHub::setDetailed(m_wasDetailed);
}

QByteArray LinkFixture::bytes(std::initializer_list<int> b)
{
    QByteArray out;
    for (int v : b)
        out.append(char(v));
    return out;
}

QByteArray LinkFixture::frame(std::initializer_list<int> b)
{
    // The listed bytes are assembled first and withCrc is applied to them, so a frame is those
    // bytes followed by their CRC.
    return withCrc(bytes(b));
}

int LinkFixture::logged(const QString &text) const
{
    return int(logLines.count(text));
}
