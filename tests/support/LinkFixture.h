#pragma once
#include "FakeClock.h"
#include "FakeTransport.h"
#include "exchange/Link.h"

#include <QByteArray>
#include <QStringList>

#include <initializer_list>

// A Link over a FakeTransport with a fake clock and no thread: routines run synchronously,
// pauses and answer waits cost no real time. Collects the log lines written meanwhile
// (detailed log switched on).
struct LinkFixture {
    LinkFixture();
    ~LinkFixture();

    FakeClock clock{1000};
    FakeTransport port{&clock};
    ExchangeEvents events;
    Link link{&port, events, clock};
    QStringList logLines;   // texts passed to AddLog, without the time prefix

    // Frame helpers: bytes from a list, and the same with the CRC appended.
    static QByteArray bytes(std::initializer_list<int> b);
    static QByteArray frame(std::initializer_list<int> b);   // with CRC
    // Counts the log lines equal to `text`.
    int logged(const QString &text) const;

private:
    QMetaObject::Connection m_conn;
    bool m_wasDetailed;
};
