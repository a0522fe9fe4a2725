/*
 * Reads and writes the program's settings through QSettings. The store is the Windows registry
 * under the program's key, an INI file under the user's config directory elsewhere, or an INI file
 * in a test directory. Every public call takes g_mutex, opens a fresh store with openStore and
 * matches value names case-insensitively through storedName. A missing value is written back with
 * its default unless setReadOnly is on, so the first read fills the store. Failures in the string
 * and integer calls are logged and rethrown as WgError by raiseError; the two port calls log them
 * and return false instead.
 */
#include "RegStore.h"

#include "Log.h"
#include "WgError.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSettings>
#include <QStandardPaths>

#include <memory>

namespace {
QMutex g_mutex;
// When non-empty, every store is the INI file inside this directory instead of the platform store.
QString g_testDir;
// When set, missing names are answered with their defaults but never written back.
bool g_readOnly = false;
#ifndef Q_OS_WIN
bool g_migrated = false;

// ~/.config/wgconf/wgconf.conf; the file of earlier versions (~/.config/Velmar/Zozevezuroda_ZU.conf)
// is moved there the first time, so nothing saved is lost and nothing reads the old one again.
QString settingsFile()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.config");
    const QString file = base + QStringLiteral("/wgconf/wgconf.conf");
    // Runs once per process; callers hold g_mutex, which guards g_migrated. When rename fails the
    // old file is copied, and only a successful copy removes it.
    if (!g_migrated) {
        g_migrated = true;
        const QString old = base + QStringLiteral("/Velmar/Zozevezuroda_ZU.conf");
        if (!QFileInfo::exists(file) && QFileInfo::exists(old)) {
            QDir().mkpath(QFileInfo(file).absolutePath());
            if (!QFile::rename(old, file) && QFile::copy(old, file))
                QFile::remove(old);
        }
    }
    return file;
}
#endif

// Callers must hold g_mutex, since g_testDir and the migration flag are read here.
std::unique_ptr<QSettings> openStore(const QString &key)
{
    std::unique_ptr<QSettings> s;
    if (!g_testDir.isEmpty())
        s = std::make_unique<QSettings>(g_testDir + QStringLiteral("/Zozevezuroda_ZU.ini"), QSettings::IniFormat);
    else
#ifdef Q_OS_WIN
        s = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Velmar"),
                                        QStringLiteral("Zozevezuroda_ZU"));
#else
        s = std::make_unique<QSettings>(settingsFile(), QSettings::IniFormat);
#endif
    // Other keys than the program's own become groups under it.
    QString group = key;
    group.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString own = QStringLiteral("Software/Velmar/Zozevezuroda_ZU");
    // Prefixing '/' before cleanPath drops a trailing slash, doubled slashes and any "..", and
    // mid(1) removes the prefix. "Software\Velmar\Zozevezuroda_ZU\" cleans to the program's own
    // key and opens no group, while "Software\Other" becomes group "Software/Other".
    group = QDir::cleanPath(QLatin1Char('/') + group).mid(1);
    if (group.compare(own, Qt::CaseInsensitive) != 0 && !group.isEmpty())
        s->beginGroup(group);
    return s;
}

// Registry names are case-insensitive: find the stored spelling of `name`.
QString storedName(QSettings &s, const QString &name)
{
    // Returns the first stored name that is equal ignoring case, otherwise the name as given, so a
    // new value is created with the caller's spelling. For example, "Baudrate" read here finds the
    // "BaudRate" that WritePortToReg stores.
    const QStringList keys = s.childKeys();
    for (const QString &k : keys)
        if (k.compare(name, Qt::CaseInsensitive) == 0)
            return k;
    return name;
}

void check(const QSettings &s)
{
    if (s.status() == QSettings::AccessError)
        throw WgError(QStringLiteral("Нет доступа к разделу реестра"));
}

qint64 readInt(QSettings &s, const QString &name, qint64 def)
{
    const QString n = storedName(s, name);
    // A missing value has its default stored (unless read-only) and returned; a value that is
    // present but not an integer throws with the requested name.
    if (!s.contains(n)) {
        if (!g_readOnly)
            s.setValue(n, def);
        return def;
    }
    bool ok = false;
    const qint64 v = s.value(n).toLongLong(&ok);
    if (!ok)
        throw WgError(QStringLiteral("Неверный тип данных для '%1'").arg(name));
    return v;
}

qint64 ranged(qint64 v, qint64 lo, qint64 hi)
{
    // Both bounds are inclusive; a stored Baudrate index of 12 throws here.
    if (v < lo || v > hi)
        throw WgError(QStringLiteral("Range check error"));
    return v;
}
} // namespace

namespace regstore {
QString location()
{
    QMutexLocker lock(&g_mutex);
    return openStore(kRegKey)->fileName();
}

void setDirectoryForTests(const QString &dir)
{
    QMutexLocker lock(&g_mutex);
    g_testDir = dir;
}

void setReadOnly(bool on)
{
    QMutexLocker lock(&g_mutex);
    g_readOnly = on;
}

// Reports where the store lives without opening it, unlike location, which asks the opened
// QSettings.
QString storeLocation()
{
    QMutexLocker lock(&g_mutex);
    if (!g_testDir.isEmpty())
        return g_testDir + QStringLiteral("/Zozevezuroda_ZU.ini");
#ifdef Q_OS_WIN
    return QStringLiteral("HKEY_CURRENT_USER\\Software\\Velmar\\Zozevezuroda_ZU");
#else
    return settingsFile();
#endif
}
} // namespace regstore

QString ReadFromReg(const QString &key, const QString &name, const QString &def)
{
    try {
        QMutexLocker lock(&g_mutex);
        auto s = openStore(key);
        check(*s);
        const QString n = storedName(*s, name);
        const QVariant v = s->value(n);
        // A value that is unset, not convertible, or a string list counts as missing and is
        // replaced by def.
        if (!v.isValid() || !v.canConvert<QString>() || v.typeId() == QMetaType::QStringList) {
            if (!g_readOnly)
                s->setValue(n, def);
            return def;
        }
        return v.toString();
    } catch (const std::exception &e) {
        raiseError(QString::fromUtf8(e.what()), QStringLiteral("ReadFromReg"));
    }
    return def;
}

qint64 ReadFromRegInt(const QString &key, const QString &name, qint64 def)
{
    try {
        QMutexLocker lock(&g_mutex);
        auto s = openStore(key);
        // An inaccessible store gives 0, not def, and nothing is written.
        if (s->status() == QSettings::AccessError)
            return 0;
        return readInt(*s, name, def);
    } catch (const std::exception &e) {
        raiseError(QString::fromUtf8(e.what()), QStringLiteral("ReadFromRegInt"));
    }
    return 0;
}

void WriteToReg(const QString &key, const QString &name, const QVariant &value)
{
    try {
        QMutexLocker lock(&g_mutex);
        auto s = openStore(key);
        check(*s);
        const QString n = storedName(*s, name);
        // Every integer type is stored as a 64-bit number, so ReadFromRegInt reads it back; a
        // date-time goes in as text in the system locale's short format.
        switch (value.typeId()) {
        case QMetaType::Int: case QMetaType::UInt: case QMetaType::Short: case QMetaType::UShort:
        case QMetaType::Char: case QMetaType::SChar: case QMetaType::UChar:
        case QMetaType::Long: case QMetaType::ULong: case QMetaType::LongLong: case QMetaType::ULongLong:
            s->setValue(n, value.toLongLong());
            break;
        case QMetaType::QDateTime:
            s->setValue(n, QLocale::system().toString(value.toDateTime(), QLocale::ShortFormat));
            break;
        default:
            s->setValue(n, value.toString());
        }
        // The store writes its file on sync: a folder that cannot be written shows only here.
        s->sync();
        if (s->status() != QSettings::NoError)
            throw WgError(QStringLiteral("Нет доступа к разделу реестра"));
    } catch (const std::exception &e) {
        raiseError(QString::fromUtf8(e.what()), QStringLiteral("WriteToReg"));
    }
}

bool ReadPortFromReg(TPortProperties &p)
{
    try {
        QMutexLocker lock(&g_mutex);
        auto s = openStore(kRegKey);
        check(*s);
        // Fields are read into a copy, and p is assigned only after every one has passed, so a
        // failure leaves the caller's properties as they were.
        TPortProperties r = p;
        const QString portName = storedName(*s, QStringLiteral("ComPort"));
        if (!s->contains(portName) && !g_readOnly)
            s->setValue(portName, kDefaultComPort);
        // The read has the default as its fallback, so a read-only store with no ComPort still
        // yields kDefaultComPort.
        r.ComPort = s->value(portName, kDefaultComPort).toString();
        r.RTU = std::uint8_t(ranged(readInt(*s, QStringLiteral("RTU"), 247), 0, 255));
        // The store holds an index into kBaudRates: the default 0 gives 115200, and a stored 4
        // gives 9600.
        r.Dcb.BaudRate = kBaudRates[std::size_t(ranged(readInt(*s, QStringLiteral("Baudrate"), 0), 0, 11))];
        r.Dcb.ByteSize = std::uint8_t(ranged(readInt(*s, QStringLiteral("ByteSize"), 8), 0, 255));
        r.Dcb.Parity = SerialParity(ranged(readInt(*s, QStringLiteral("Parity"), 0), 0, 255));
        r.Dcb.StopBits = SerialStopBits(ranged(readInt(*s, QStringLiteral("StopBits"), 0), 0, 255));
        constexpr qint64 u32 = 0xFFFFFFFFLL;
        r.Timeouts.ReadIntervalTimeout = std::uint32_t(ranged(readInt(*s, QStringLiteral("ReadIntervalTimeout"), 0), 0, u32));
        r.Timeouts.ReadTotalTimeoutMultiplier = std::uint32_t(ranged(readInt(*s, QStringLiteral("ReadTotalTimeoutMultiplier"), 0), 0, u32));
        r.Timeouts.WriteTotalTimeoutMultiplier = std::uint32_t(ranged(readInt(*s, QStringLiteral("WriteTotalTimeoutMultiplier"), 0), 0, u32));
        r.Timeouts.ReadTotalTimeoutConstant = std::uint32_t(ranged(readInt(*s, QStringLiteral("ReadTotalTimeoutConstant"), 500), 0, u32));
        r.Timeouts.WriteTotalTimeoutConstant = std::uint32_t(ranged(readInt(*s, QStringLiteral("WriteTotalTimeoutConstant"), 100), 0, u32));
        r.TryCntWrite = std::int16_t(ranged(readInt(*s, QStringLiteral("TryCntWrite"), 5), -32768, 32767));
        r.TryCntRead = std::int16_t(ranged(readInt(*s, QStringLiteral("TryCntRead"), 3), -32768, 32767));
        // Only a stored 1 turns a purge on; any other integer reads as off.
        r.PurgeComRead = readInt(*s, QStringLiteral("PurgeComRead"), 0) == 1;
        r.PurgeComWrite = readInt(*s, QStringLiteral("PurgeComWrite"), 0) == 1;
        // Flushes the defaults written above for missing names.
        if (!g_readOnly)
            s->sync();
        p = r;
        return true;
    } catch (const std::exception &e) {
        // Any failure here, a range error included, is logged and reported as false instead of
        // being raised.
        logError(QString::fromUtf8(e.what()), QStringLiteral("ReadPortFromReg"));
        return false;
    }
}

bool WritePortToReg(const TPortProperties &p)
{
    try {
        QMutexLocker lock(&g_mutex);
        auto s = openStore(kRegKey);
        // An inaccessible store is reported as false without a log line.
        if (s->status() == QSettings::AccessError)
            return false;
        // Each name reuses any stored spelling, so a value written with other capitals is
        // overwritten rather than duplicated.
        auto put = [&](const QString &name, const QVariant &v) { s->setValue(storedName(*s, name), v); };
        put(QStringLiteral("ComPort"), p.ComPort);
        put(QStringLiteral("RTU"), int(p.RTU));
        const int idx = baudIndex(p.Dcb.BaudRate);
        if (idx >= 0) // a rate outside the table is not saved: the previous index stays
            put(QStringLiteral("BaudRate"), idx);
        put(QStringLiteral("ByteSize"), int(p.Dcb.ByteSize));
        put(QStringLiteral("Parity"), int(p.Dcb.Parity));
        put(QStringLiteral("StopBits"), int(p.Dcb.StopBits));
        put(QStringLiteral("RTU"), int(p.RTU));
        put(QStringLiteral("ReadIntervalTimeout"), qint64(p.Timeouts.ReadIntervalTimeout));
        put(QStringLiteral("ReadTotalTimeoutMultiplier"), qint64(p.Timeouts.ReadTotalTimeoutMultiplier));
        put(QStringLiteral("ReadTotalTimeoutConstant"), qint64(p.Timeouts.ReadTotalTimeoutConstant));
        put(QStringLiteral("WriteTotalTimeoutMultiplier"), qint64(p.Timeouts.WriteTotalTimeoutMultiplier));
        put(QStringLiteral("WriteTotalTimeoutConstant"), qint64(p.Timeouts.WriteTotalTimeoutConstant));
        put(QStringLiteral("TryCntWrite"), int(p.TryCntWrite));
        put(QStringLiteral("TryCntRead"), int(p.TryCntRead));
        put(QStringLiteral("PurgeComRead"), p.PurgeComRead ? 1 : 0);
        put(QStringLiteral("PurgeComWrite"), p.PurgeComWrite ? 1 : 0);
        // A folder that cannot be written shows only after sync, as in WriteToReg.
        s->sync();
        if (s->status() != QSettings::NoError)
            throw WgError(QStringLiteral("Нет доступа к разделу реестра"));
        return true;
    } catch (const std::exception &e) {
        logError(QString::fromUtf8(e.what()), QStringLiteral("WritePortToReg"));
        return false;
    }
}
