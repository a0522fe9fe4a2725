/*
 * Builds input for the HEX reader tests. hexRecord produces one uppercase Intel HEX line with a
 * valid check sum, and bytesFrom produces a run of counting bytes. LogCapture listens to LogHub
 * screen lines for its lifetime, with file logging switched off.
 */
#pragma once
#include "service/Log.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

// One Intel HEX record with a correct check sum.
inline QString hexRecord(int address, int type, const QByteArray &data)
{
    QByteArray raw;
    raw.append(char(data.size()));
    // Only the low 16 bits of address are used, high byte first: 0x12A0 gives 12 then A0.
    raw.append(char(address >> 8));
    raw.append(char(address & 0xFF));
    raw.append(char(type));
    raw.append(data);
    unsigned sum = 0;
    for (char c : raw)
        sum += std::uint8_t(c);
    // The check sum is the two's complement of the byte sum. For the end record 00 00 00 01 the
    // sum is 1, which gives FF.
    raw.append(char((0x100 - (sum & 0xFF)) & 0xFF));
    return QLatin1Char(':') + QString::fromLatin1(raw.toHex().toUpper());
}

inline QByteArray bytesFrom(int first, int count)
{
    QByteArray b;
    for (int i = 0; i < count; ++i)
        b.append(char((first + i) & 0xFF));
    return b;
}

// Collects the screen lines of the log (text after the time of day) while it lives.
class LogCapture {
public:
    explicit LogCapture(bool detailed = false)
    {
        LogHub::setFileEnabled(false);
        LogHub::setDetailed(detailed);
        m_conn = QObject::connect(&LogHub::instance(), &LogHub::screenLine, [this](const QString &line) {
            // A line without a space is kept whole.
            const qsizetype blank = line.indexOf(QLatin1Char(' '));
            m_lines.append(blank < 0 ? line : line.mid(blank + 1));
        });
    }
    ~LogCapture()
    {
        QObject::disconnect(m_conn);
        LogHub::setDetailed(false);
    }
    const QStringList &lines() const { return m_lines; }
    bool has(const QString &text) const { return m_lines.contains(text); }
    void clear() { m_lines.clear(); }

private:
    QMetaObject::Connection m_conn;
    QStringList m_lines;
};
