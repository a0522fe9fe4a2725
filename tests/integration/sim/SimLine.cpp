/*
 * Gives a test a bare file descriptor to a simulator, either a TCP socket or a pseudo-terminal
 * opened raw. It sends requests in single write calls and collects answers until a byte count is
 * reached or a deadline passes. The descriptor is closed on reopen and on destruction.
 */
#include "SimLine.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

SimLine::~SimLine() { close(); }

bool SimLine::open(const QString &endpoint)
{
    close();
    if (endpoint.startsWith(QLatin1String("tcp://"))) {
        const QString hostPort = endpoint.mid(6);
        const int colon = int(hostPort.lastIndexOf(QLatin1Char(':')));
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(quint16(hostPort.mid(colon + 1).toUInt()));
        inet_pton(AF_INET, hostPort.left(colon).toLatin1().constData(), &a.sin_addr);
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        if (fd_ < 0 || ::connect(fd_, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0) {
            close();
            return false;
        }
        return true;
    }
    // Raw mode keeps the bytes unaltered. The flush drops anything left over from earlier traffic
    // on the line.
    fd_ = ::open(endpoint.toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
    if (fd_ < 0)
        return false;
    termios t{};
    tcgetattr(fd_, &t);
    cfmakeraw(&t);
    tcsetattr(fd_, TCSANOW, &t);
    tcflush(fd_, TCIOFLUSH);
    return true;
}

void SimLine::close()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

// A partial write counts as failure.
bool SimLine::write(const QByteArray &bytes)
{
    return fd_ >= 0 && ::write(fd_, bytes.constData(), size_t(bytes.size())) == bytes.size();
}

QByteArray SimLine::read(int count, int timeoutMs)
{
    QByteArray out;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // Each poll waits only for the time left. For example, with count 117 and 80 bytes already
    // read, the next read asks for at most 37. A timeout, poll error, read error or end of file
    // ends the loop early, and the bytes gathered so far are returned.
    while (fd_ >= 0 && out.size() < count) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            break;
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, int(left.count())) <= 0)
            break;
        char buf[512];
        const ssize_t got = ::read(fd_, buf, size_t(qMin<qsizetype>(count - out.size(), sizeof buf)));
        if (got <= 0)
            break;
        out.append(buf, int(got));
    }
    return out;
}

// If the write fails, nothing is read and the result is empty.
QByteArray SimLine::transact(const QByteArray &request, int count, int timeoutMs)
{
    if (!write(request))
        return {};
    return read(count, timeoutMs);
}
