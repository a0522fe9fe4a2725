#include "config/ConfigText.h"

#include "service/Cp1251.h"
#include "service/Crc.h"
#include "service/Hex.h"
#include "service/Log.h"
#include "service/OutputFile.h"
#include "service/Paths.h"
#include "service/WgError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Four hex digits at `pos` (0-based). A field that is not four hex digits makes the line
// malformed: loading a half-understood register silently would corrupt the module.
std::uint16_t hexField(const QString &line, qsizetype pos)
{
    unsigned v = 0;
    for (qsizetype i = pos; i < pos + 4; ++i) {
        const int d = hexDigitValue(line[i]);
        if (d < 0)
            throw WgError(kLineMalformed + line);
        v = v * 16 + unsigned(d);
    }
    return std::uint16_t(v);
}

// Blanks and control characters (everything up to U+0020) are trimmed from both ends.
QString trimLine(const QString &line)
{
    qsizetype b = 0, e = line.size();
    while (b < e && line[b].unicode() <= 0x20)
        ++b;
    while (e > b && line[e - 1].unicode() <= 0x20)
        --e;
    return line.mid(b, e - b);
}

QString hex4(unsigned v) { return QStringLiteral("%1").arg(v, 4, 16, QLatin1Char('0')).toUpper(); }

} // namespace

void TakeConfigLine(TDataw &image, const QString &rawLine)
{
    const QString line = trimLine(rawLine);
    const qsizetype L = line.size();
    if (L < 5)
        throw WgError(kLineTooShort + line);

    // Separator pairs at 1-based positions 6p+5, 6p+6; the pair before the last value is
    // deliberately not examined (files in the field rely on it).
    for (qsizetype p = 0; p <= (L + 1) / 6 - 2; ++p) {
        const QChar sep = line[6 * p + 4];
        if ((sep != QLatin1Char(',') && sep != QLatin1Char(':')) || line[6 * p + 5] != QLatin1Char(' '))
            throw WgError(kLineMalformed + line);
    }

    const std::uint16_t address = hexField(line, 0);
    const qsizetype n = (L - 4) / 6;
    std::vector<std::uint16_t> values;
    values.reserve(std::size_t(n));
    for (qsizetype k = 0; k < n; ++k) {
        values.push_back(hexField(line, 6 + 6 * k));
        // A fifth digit would otherwise be dropped and the value stored cut ("12345" as 1234).
        if (const qsizetype after = 10 + 6 * k; after < L && hexDigitValue(line[after]) >= 0)
            throw WgError(kLineMalformed + line);
    }
    // Registers are 16-bit addresses: a line running past 0xFFFF names registers that do not exist.
    if (n > 0 && unsigned(address) + unsigned(n) - 1 > 0xFFFF)
        throw WgError(kLineMalformed + line);

    // Plain integers: a block ending at 0xFFFF is never continued by a line at 0x0000.
    if (!image.empty() && std::size_t(image.back().Start) + image.back().Values.size() == address) {
        auto &dst = image.back().Values;
        dst.insert(dst.end(), values.begin(), values.end());
    } else {
        image.push_back(TDatawRec{address, std::move(values)});
    }
}

QStringList SplitConfigLines(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype size = text.size();
    qsizetype i = 0;
    while (i < size) {
        const QChar c = text[i];
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            lines.append(text.mid(start, i - start));
            if (c == QLatin1Char('\r') && i + 1 < size && text[i + 1] == QLatin1Char('\n'))
                ++i;
            start = ++i;
        } else {
            ++i;
        }
    }
    if (start < size)
        lines.append(text.mid(start));
    return lines;
}

QString DecodeConfigBytes(const QByteArray &bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    return cp1251::decode(bytes);
}

QByteArray ConfigToText(const TDataw &image)
{
    QString out;
    for (const TDatawRec &block : image) {
        const std::size_t count = block.Values.size();
        for (std::size_t j = 0; j < count; ++j) {
            if (j % kValuesPerLine == 0)
                out += hex4(unsigned(block.Start + j)) + QStringLiteral(": ");
            out += hex4(block.Values[j]);
            if (j % kValuesPerLine == kValuesPerLine - 1 || j + 1 == count)
                out += QStringLiteral("\r\n");
            else
                out += QStringLiteral(", ");
        }
    }
    return cp1251::encode(out);
}

ConfigReadResult TakeConfigLines(TDataw &image, const QStringList &lines)
{
    ConfigReadResult r;
    r.opened = true;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        try {
            TakeConfigLine(image, lines[i]);
        } catch (const WgError &e) {
            r.lineNumber = int(i + 1);
            r.error = e.message();
            return r;
        }
        ++r.linesTaken;
    }
    r.ok = true;
    return r;
}

QString ConfigFileRefusal(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return QStringLiteral("Файл не найден: ") + path;
    if (info.isDir())
        return QStringLiteral("Это папка, а не файл: ") + path;
    // A FIFO or a device would block the reader (or never end): only a regular file is read.
    if (!info.isFile())
        return QStringLiteral("Это не обычный файл: ") + path;
    if (info.size() > kMaxConfigFileBytes)
        return QStringLiteral("Файл слишком велик для файла конфигурации: %1 байт (не более %2): %3")
            .arg(info.size())
            .arg(kMaxConfigFileBytes)
            .arg(path);
    if (!info.isReadable())
        return QStringLiteral("Нет доступа к файлу: ") + path;
    return {};
}

namespace {

// Lines are taken as their bytes arrive, so a large file is held neither whole nor as text: only
// the image grows with it. Breaks and decoding as SplitConfigLines and DecodeConfigBytes do them.
class LineFeeder {
public:
    LineFeeder(TDataw &image, ConfigReadResult &result) : m_image(image), m_r(result) {}

    // False once a line was refused.
    bool feed(QByteArrayView bytes)
    {
        m_carry.append(bytes);
        if (!m_bomChecked) {
            if (m_carry.size() < 3)
                return true;
            checkBom();
        }
        return takeLines();
    }

    bool finish()
    {
        if (!m_bomChecked)
            checkBom();
        if (!takeLines())
            return false;
        if (!m_carry.isEmpty() && !take(m_carry))
            return false;
        m_r.ok = true;
        return true;
    }

private:
    void checkBom()
    {
        m_bomChecked = true;
        if (m_carry.startsWith("\xEF\xBB\xBF")) {
            m_utf8 = true;
            m_carry.remove(0, 3);
        }
    }

    bool takeLines()
    {
        qsizetype start = 0;
        const qsizetype size = m_carry.size();
        for (qsizetype i = 0; i < size; ++i) {
            const char c = m_carry[i];
            if (m_skipLf) {
                m_skipLf = false;
                if (c == '\n') {
                    start = i + 1;
                    continue;
                }
            }
            if (c != '\r' && c != '\n')
                continue;
            if (!take(QByteArrayView(m_carry).sliced(start, i - start)))
                return false;
            m_skipLf = c == '\r';
            start = i + 1;
        }
        m_carry.remove(0, start);
        return true;
    }

    bool take(QByteArrayView line)
    {
        try {
            TakeConfigLine(m_image, m_utf8 ? QString::fromUtf8(line) : cp1251::decode(line));
        } catch (const WgError &e) {
            m_r.lineNumber = m_r.linesTaken + 1;
            m_r.error = e.message();
            return false;
        }
        ++m_r.linesTaken;
        return true;
    }

    TDataw &m_image;
    ConfigReadResult &m_r;
    QByteArray m_carry;      // the bytes of a line not yet complete
    bool m_bomChecked = false;
    bool m_utf8 = false;
    bool m_skipLf = false;   // the last break was a CR: an LF right after it belongs to it
};

} // namespace

ConfigReadResult ReadConfigFile(const QString &path, TDataw &image)
{
    if (QString refusal = ConfigFileRefusal(path); !refusal.isEmpty()) {
        ConfigReadResult r;
        r.error = std::move(refusal);
        return r;
    }
    ConfigReadResult r;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        r.error = f.errorString();
        return r;
    }
    r.opened = true;
    // A read that fails half-way leaves the image as it was, as a file that cannot be read at all does.
    const std::size_t blocksBefore = image.size();
    const std::size_t lastBefore = blocksBefore ? image.back().Values.size() : 0;
    LineFeeder feeder(image, r);
    QByteArray chunk(64 * 1024, Qt::Uninitialized);
    for (;;) {
        const qint64 n = f.read(chunk.data(), chunk.size());
        if (n < 0 || f.error() != QFileDevice::NoError) {
            image.resize(blocksBefore);
            if (blocksBefore)
                image.back().Values.resize(lastBefore);
            r = ConfigReadResult{};
            r.error = f.errorString();
            return r;
        }
        if (n == 0)
            break;
        if (!feeder.feed(QByteArrayView(chunk.constData(), n)))
            return r;
    }
    feeder.finish();
    return r;
}

QString ResolveConfigPath(const QString &fileName)
{
    return QDir(wgpaths::dataDir()).filePath(fileName);
}

bool Write_DataW_To_File(const QString &fileName, const TDataw &image)
{
    const QString path = ResolveConfigPath(fileName);
    QString error;
    if (WriteOutputFile(path, ConfigToText(image), &error))
        return true;
    logError(error + QStringLiteral(": ") + path, QStringLiteral("TfrmMain.Write_DataW_To_File"));
    return false;
}

QString CfgFileNameForSave(const QString &name)
{
    return name.endsWith(QStringLiteral(".cfg"), Qt::CaseSensitive) ? name : name + QStringLiteral(".cfg");
}

QString CrcConfigText(const TDataw &image)
{
    QString text;
    for (const TDatawRec &block : image) {
        text += hex4(block.Start);
        for (std::uint16_t v : block.Values)
            text += hex4(v);
    }
    return text;
}

std::uint16_t CrcConfig(const TDataw &image)
{
    return FastCRC16(CrcConfigText(image).toLatin1());
}

std::size_t ImageValueCount(const TDataw &image)
{
    std::size_t n = 0;
    for (const TDatawRec &b : image)
        n += b.Values.size();
    return n;
}
