#pragma once
#include <QByteArray>
#include <QtGlobal>

// Appends the Modbus CRC, low byte first.
QByteArray withCrc(QByteArray frame);
// The pause before each request: max(10, 28000 / baud) ms, the quotient rounded half to even.
int pauseBeforeSendMs(quint32 baud);
