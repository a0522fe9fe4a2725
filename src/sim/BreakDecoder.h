#pragma once
// Undoes the termios PARMRK marking of a serial device read: "FF FF" is a data byte FF,
// "FF 00 00" a line break, "FF 00 x" a byte x received with a parity or framing error.

#include <QByteArray>

namespace wgsim {

class BreakDecoder {
public:
    // Data bytes of `raw`; `breaks` counts the breaks found. State carries across calls.
    QByteArray feed(const QByteArray &raw, int *breaks);

private:
    int state_ = 0; // 0 plain, 1 after FF, 2 after FF 00
};

} // namespace wgsim
