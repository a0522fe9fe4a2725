/*
 * Checks WriteOutputFile. A regular file ends up either fully replaced or exactly as before, and
 * no temporary file is left in the directory. Device nodes and FIFOs are written in place and keep
 * their type. A full disk is simulated by lowering the process file-size limit for the duration of
 * one write.
 */
#include "service/OutputFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    // A marker no real output equals, so an unreadable file never passes a comparison.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// A disk that fills up after `bytes`: the process's file-size limit (writes past it fail with
// EFBIG once SIGXFSZ is ignored), restored when the scope ends.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        // The old limit and handler are saved first so the destructor can put both back. Ignoring
        // SIGXFSZ is needed because its default action ends the process.
        getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit l = m_old;
        l.rlim_cur = bytes;
        // Only the soft limit is lowered, which leaves the hard limit free for the restore.
        setrlimit(RLIMIT_FSIZE, &l);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};

} // namespace

TEST(OutputFile, RegularFilesAreReplacedWholeOrKeptWhole)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("out.cfg");
    // At 64 KiB the data exceeds the 4096-byte limit, so the limited cases fail partway through
    // the write.
    const QByteArray big(64 * 1024, 'x');
    struct Case {
        const char *what;
        QByteArray old;      // null: no file before
        rlim_t limit;        // 0: no limit
        bool ok;
    };
    const Case cases[] = {
        {"new file", QByteArray(), 0, true},
        {"replaced file", QByteArray("old\r\n"), 0, true},
        {"disk full on a new file", QByteArray(), 4096, false},
        {"disk full keeps the old file", QByteArray("old\r\n"), 4096, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a clean path, or from the old content it writes.
        QFile::remove(path);
        if (!c.old.isNull()) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.old);
        }
        QString why;
        bool ok = false;
        {
            // Leaving this block destroys the limit, so the checks below run with the normal
            // limit.
            std::optional<FileSizeLimit> limit;
            if (c.limit)
                limit.emplace(c.limit);
            ok = WriteOutputFile(path, big, &why);
        }
        EXPECT_EQ(ok, c.ok) << why.toStdString();
        if (c.ok) {
            EXPECT_EQ(readAll(path), big);
        } else {
            EXPECT_FALSE(why.isEmpty());
            if (c.old.isNull())
                EXPECT_FALSE(QFileInfo::exists(path));
            else
                EXPECT_EQ(readAll(path), c.old);
        }
        // No temporary file is left behind.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), QFileInfo::exists(path) ? 1 : 0);
    }
}

TEST(OutputFile, DevicesAreWrittenIntoAndStayDevices)
{
    QString why;
    // Success here with isFile still false shows that the device was written, not swapped for a
    // regular file.
    EXPECT_TRUE(WriteOutputFile("/dev/null", "data", &why)) << why.toStdString();
    EXPECT_FALSE(QFileInfo("/dev/null").isFile());

    // A device that is full: the failure is reported, not swallowed.
    EXPECT_FALSE(WriteOutputFile("/dev/full", "data", &why));
    // Failure must come with a reason in why.
    EXPECT_FALSE(why.isEmpty());
    EXPECT_FALSE(QFileInfo("/dev/full").isFile());
}

TEST(OutputFile, FifoIsWrittenIntoNotReplaced)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("pipe");
    ASSERT_EQ(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    QByteArray got;
    // Opening a FIFO blocks until both a reader and a writer are present, so the reader runs on
    // its own thread. It is joined after the write.
    std::thread reader([&] {
        QFile f(path);
        if (f.open(QIODevice::ReadOnly))
            got = f.readAll();
    });
    QString why;
    const bool ok = WriteOutputFile(path, "C001: 0001\r\n", &why);
    reader.join();
    EXPECT_TRUE(ok) << why.toStdString();
    EXPECT_EQ(got, QByteArray("C001: 0001\r\n"));
    struct stat st{};
    ASSERT_EQ(stat(QFile::encodeName(path).constData(), &st), 0);
    // The path is still a FIFO, so it was written into rather than renamed over.
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}
