#pragma once
#include <QString>
#include <stdexcept>

// The one exception type of the program: raised by ReportError(..., raise = true)
// and by the few helpers whose failure is an exception (HexToWord on a long text).
class WgError : public std::runtime_error {
public:
    explicit WgError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &message() const noexcept { return m_message; }

private:
    QString m_message;
};
