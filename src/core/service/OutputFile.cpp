#include "service/OutputFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cstdio>

namespace {

bool fail(QString *error, const QString &reason)
{
    if (error)
        *error = reason;
    return false;
}

// Unbuffered: every write reaches the system call, so a full disk shows at the write and not
// in a flush whose failure a commit could overlook.
bool writeAll(QFileDevice &f, const QByteArray &data)
{
    qint64 done = 0;
    while (done < data.size()) {
        const qint64 n = f.write(data.constData() + done, data.size() - done);
        if (n <= 0)
            return false;
        done += n;
    }
    return f.error() == QFileDevice::NoError;
}

bool writeInPlace(QFile &f, const QByteArray &data, QString *error)
{
    if (!writeAll(f, data)) {
        const QString reason = f.errorString();
        f.close();
        return fail(error, reason);
    }
    if (!f.flush())
        return fail(error, f.errorString());
    f.close();
    if (f.error() != QFileDevice::NoError)
        return fail(error, f.errorString());
    return true;
}

} // namespace

bool WriteOutputFile(const QString &path, const QByteArray &data, QString *error)
{
    if (IsStdoutName(path)) {
        std::fflush(stdout); // what the caller printed before comes first
        QFile f;
        if (!f.open(stdout, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::DontCloseHandle))
            return fail(error, f.errorString());
        return writeInPlace(f, data, error);
    }

    const QFileInfo info(path);
    if (info.exists() && !info.isFile() && !info.isDir()) {
        // A device node or a FIFO: replacing it with a regular file would lose what it is.
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return fail(error, f.errorString());
        return writeInPlace(f, data, error);
    }

    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return fail(error, f.errorString());
    if (!writeAll(f, data)) {
        const QString reason = f.errorString();
        f.cancelWriting();
        f.commit(); // removes the temporary file; the old file stays as it was
        return fail(error, reason);
    }
    if (!f.commit())
        return fail(error, f.errorString());
    return true;
}
