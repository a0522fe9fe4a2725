/*
 * Converts the controller clock between its eight-byte form, the status block registers, Qt date
 * and time values and the "dd.MM.yyyy HH:mm:ss" text the status view shows. ClockBytesFromStatus
 * unpacks R8..R11, DecodeControllerClock turns those bytes into text, and ParseStatusClockText
 * reads that text back into a QDateTime for the clock dialog. ClockBytesFromDateTime builds the
 * bytes for a setting request, and the two wrappers only change how its WgError reaches the
 * caller.
 */
#include "live/ControllerClock.h"

#include "service/Log.h"
#include "service/WgError.h"

namespace {
QString twoDigits(int v)
{
    // Pads to two digits with a leading zero, so 7 becomes "07"; values of 100 or more keep all
    // their digits.
    return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
}
} // namespace

QString DecodeControllerClock(const ControllerClockBytes &b)
{
    // Every year byte (2000..2255) is a year the clock can hold.
    const bool inRange = b[6] >= 1 && b[6] <= 12 && b[5] >= 1 && b[5] <= 31 && b[3] < 24 && b[2] < 60
                         && b[1] < 60 && b[0] < 100;
    // Any field out of range gives an empty string rather than the impossible-date text, so a
    // garbled block shows nothing.
    if (!inRange)
        return {};
    // A year byte of 55 gives 2055; month and day already lie in 1..12 and 1..31, so only
    // combinations such as 31 April fail here.
    const QDate date(2000 + b[7], b[6], b[5]);
    if (!date.isValid())
        return QString::fromUtf8(QT_TRANSLATE_NOOP("core", "Невозможно преобразовать время контроллера"));
    // The hundredths in b[0] are range-checked but not shown, and byte 4 is never read.
    return twoDigits(b[5]) + QLatin1Char('.') + twoDigits(b[6]) + QLatin1Char('.') + QString::number(2000 + b[7])
           + QLatin1Char(' ') + twoDigits(b[3]) + QLatin1Char(':') + twoDigits(b[2]) + QLatin1Char(':')
           + twoDigits(b[1]);
}

std::optional<ControllerClockBytes> ClockBytesFromStatus(const std::vector<quint16> &status)
{
    if (status.size() < 12)
        return std::nullopt;
    ControllerClockBytes b{};
    // Register 8+i carries byte 2i in its low half and byte 2i+1 in its high half: R8 = 0x1E05
    // gives b[0] = 0x05 and b[1] = 0x1E.
    for (int i = 0; i < 4; ++i) {
        const quint16 r = status[std::size_t(8 + i)];
        b[std::size_t(2 * i)] = quint8(r & 0xFF);
        b[std::size_t(2 * i + 1)] = quint8(r >> 8);
    }
    return b;
}

ControllerClockBytes ClockBytesFromDateTime(const QDate &date, const QTime &time)
{
    if (!date.isValid() || !time.isValid())
        throw WgError(QStringLiteral("Неверные дата или время"));
    // One byte holds year - 2000: 2000..2255, and the status view reads every one of them back.
    if (date.year() < kClockFirstYear || date.year() > kClockLastYear)
        throw WgError(QStringLiteral("Год %1 вне диапазона %2..%3").arg(date.year()).arg(kClockFirstYear).arg(kClockLastYear));
    ControllerClockBytes b{};
    // Milliseconds become hundredths by truncation: 999 ms gives 99.
    b[0] = quint8(time.msec() / 10);
    b[1] = quint8(time.second());
    b[2] = quint8(time.minute());
    b[3] = quint8(time.hour());
    b[5] = quint8(date.day());
    b[6] = quint8(date.month());
    b[7] = quint8(date.year() - 2000);
    return b;
}

ControllerClockBytes ClockBytesForDialog(const QDate &date, const QTime &time)
{
    try {
        return ClockBytesFromDateTime(date, time);
    } catch (const WgError &) {
        // The range or validity message is replaced, so the dialog only ever sees kNoDeviceData.
        throw WgError(kNoDeviceData);
    }
}

ControllerClockBytes ClockBytesForEditRealTime(const QDateTime &now)
{
    try {
        return ClockBytesFromDateTime(now.date(), now.time());
    } catch (const WgError &e) {
        // raiseError logs the message under this context name and throws; the rethrow only gives
        // the function a path that does not fall off its end.
        raiseError(e.message(), QStringLiteral("TfrmMain.editRealTime"));
        throw; // not reached: ReportError raises
    }
}

QDateTime ParseStatusClockText(const QString &text)
{
    // The format matches DecodeControllerClock's text; blanks around it are ignored, and the
    // impossible-date text fails to parse.
    const QDateTime dt = QDateTime::fromString(text.trimmed(), QStringLiteral("dd.MM.yyyy HH:mm:ss"));
    if (!dt.isValid())
        throw WgError(kNoDeviceData);
    return dt;
}
