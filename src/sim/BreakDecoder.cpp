#include "sim/BreakDecoder.h"

namespace wgsim {

QByteArray BreakDecoder::feed(const QByteArray &raw, int *breaks)
{
    QByteArray out;
    int found = 0;
    for (const char c : raw) {
        const quint8 b = quint8(c);
        switch (state_) {
        case 0:
            if (b == 0xFF)
                state_ = 1;
            else
                out.append(c);
            break;
        case 1:
            if (b == 0xFF) {
                out.append(c);
                state_ = 0;
            } else if (b == 0x00) {
                state_ = 2;
            } else { // not a mark: keep both bytes
                out.append(char(0xFF));
                out.append(c);
                state_ = 0;
            }
            break;
        default:
            if (b == 0x00)
                ++found;
            else
                out.append(c); // a damaged byte still arrived; the CRC will judge the frame
            state_ = 0;
            break;
        }
    }
    if (breaks)
        *breaks = found;
    return out;
}

} // namespace wgsim
