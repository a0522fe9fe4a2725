#pragma once
#include <QByteArray>
#include <QtGlobal>

#include "service/Crc.h"   // withCrc
// The pause before each request: max(10, 28000 / baud) ms, the quotient rounded half to even.
int pauseBeforeSendMs(quint32 baud);
