/*
 * Parses Intel HEX text into a list of firmware pieces and, when asked, reads operating-system and
 * user-task names embedded in it. parseRecord reads each line, then checkLine and checkRecordType
 * test it in that order, and takeRecord folds it into the list. takeRecord carries an AddressState
 * from line to line, so segment (type 02) addressing is rewritten as type-4 pieces. Name
 * recognition uses a NameScanner built over all lines up front, because a name pointer may refer
 * to any line. Each failure, including a missing end record, returns a fresh result holding only
 * the error, so no part-read list is returned.
 */
#include "firmware/HexFile.h"

#include "service/Cp1251.h"
#include "service/Hex.h"
#include "service/Log.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <utility>

namespace {
const QString kWriteLocation = QStringLiteral("TfrmMain.actWritePOExecute");

// One two-digit field; a pair that is not hex (or runs past the line) reads as 0 and is remembered.
int pairAt(QStringView line, qsizetype pos, bool &digitsOk)
{
    // pos < 0 catches the checksum lookup on lines shorter than two characters. pos + 2 > size
    // catches a count that claims more data than the line holds.
    if (pos < 0 || pos + 2 > line.size()) {
        digitsOk = false;
        return 0;
    }
    const int hi = hexDigitValue(line[pos]);
    const int lo = hexDigitValue(line[pos + 1]);
    if (hi < 0 || lo < 0) {
        digitsOk = false;
        return 0;
    }
    // For example, the characters 'A','3' give 10*16+3 = 163.
    return hi * 16 + lo;
}

// The fields of one line as read, before any check; digitsOk turns false once any field fails to
// read.
struct Record {
    int count = 0;
    int address = 0;
    int type = 0;
    QByteArray data;
    int checksum = 0;
    bool digitsOk = true;
};

Record parseRecord(QStringView line)
{
    Record r;
    r.count = pairAt(line, 1, r.digitsOk);
    // The address is big-endian: characters 3 to 6 reading 1A2B give 0x1A2B.
    r.address = (pairAt(line, 3, r.digitsOk) << 8) | pairAt(line, 5, r.digitsOk);
    r.type = pairAt(line, 7, r.digitsOk);
    // The data length comes from the count field, not from the line length, so a line whose length
    // disagrees still parses and checkLine rejects it.
    r.data.reserve(r.count);
    for (int i = 0; i < r.count; ++i)
        r.data.append(char(pairAt(line, 9 + 2 * i, r.digitsOk)));
    // The checksum is read from the last two characters wherever the data ends; on a well-formed
    // line that is position 9 + 2*count.
    r.checksum = pairAt(line, line.size() - 2, r.digitsOk);
    return r;
}

// The checks every line must pass, in their order; empty when the line is good.
QString checkLine(const QString &line, const Record &r)
{
    // Nine characters are the colon plus the count, address and type fields; only the first
    // failing check is reported.
    if (line.size() < 9)
        return QStringLiteral("Длина строки меньше допустимой: ") + line;
    if (line[0] != QLatin1Char(':'))
        return QStringLiteral("Первый байт не соответствует спецификации: ") + line;
    // A line with count 2 must be 2*2+11 = 15 characters: colon, 8 header digits, 4 data digits
    // and 2 checksum digits.
    if (line.size() != 2 * r.count + 11)
        return QStringLiteral("Не корректная длина строки: ") + line;
    // All bytes including the checksum must sum to 0 modulo 256. For example, count 02, address
    // 0000, type 04 and data 00 01 sum to 7, so the checksum must be F9 (7+0xF9 = 0x100).
    unsigned sum = unsigned(r.count) + unsigned(r.address >> 8) + unsigned(r.address & 0xFF) + unsigned(r.type)
                   + unsigned(r.checksum);
    for (char b : r.data)
        sum += std::uint8_t(b);
    // A non-hex digit would otherwise read as 0 and could slip through with a matching sum.
    if ((sum & 0xFF) != 0 || !r.digitsOk)
        return QStringLiteral("Не корректная контрольная сумма строки: ") + line;
    return {};
}

// Appends the record's data to the last piece when it has the same type and starts exactly where
// that piece ends; otherwise it starts a new piece, and an empty record adds nothing. For example,
// 16 bytes at 0x0000 followed by data at 0x0010 become one 32-byte piece.
void mergeRecord(TDataToWrite &pieces, const Record &r)
{
    if (r.data.isEmpty())
        return;
    if (!pieces.empty()) {
        TDataToWriteRec &last = pieces.back();
        // A data record never joins a type-4 piece because the types differ. Two type-4 records at
        // address 0 stay separate because 0 + 2 is not 0.
        if (last.RecType == r.type && int(last.Offset) + last.Data.size() == r.address) {
            last.Data.append(r.data);
            return;
        }
    }
    pieces.push_back(TDataToWriteRec{std::uint16_t(r.address), std::uint8_t(r.type), r.data});
}

// Where data records land. Linear addressing (type 04, the default) passes through as the
// writer reads it; segment addressing (type 02) is turned into type-4 pieces and offsets.
struct AddressState {
    // True after a type-02 record until a type-04 record; while true, data offsets are rebased
    // onto segmentBase.
    bool segmented = false;
    std::uint32_t segmentBase = 0;   // segment x 16
    std::uint32_t upper = 0;         // upper 16 bits of the linear address in force
    std::uint32_t emittedUpper = 0;  // upper bits the pieces so far tell the writer
};

// 2^32, held in 64 bits so the end of a data record can be compared without wrapping.
constexpr std::uint64_t kAddressSpace = std::uint64_t(1) << 32;

// Callers pass only records that checkRecordType has already limited to exactly two data bytes.
int word16(const QByteArray &d) { return (std::uint8_t(d[0]) << 8) | std::uint8_t(d[1]); }

// Record types beyond the data: 01 end, 02 segment, 04 linear address; 03 and 05 carry a start
// address the module does not use. Anything else, or data running past 4 GiB, refuses the file.
QString checkRecordType(const QString &line, const Record &r, const AddressState &a)
{
    switch (r.type) {
    case 0:
        // Only linear mode is bounded here. With upper 0xFFFF, 16 bytes at 0xFFF0 end exactly at
        // 2^32 and pass, while 17 bytes are refused.
        if (!a.segmented && (std::uint64_t(a.upper) << 16) + std::uint64_t(r.address) + std::uint64_t(r.count) > kAddressSpace)
            return QStringLiteral("Данные выходят за пределы адресного пространства 4 ГБ: ") + line;
        return {};
    case 1:
    case 3:
    case 5:
        return {};
    case 2:
    case 4:
        // Type 02 and 04 records must carry exactly two bytes, which lets word16 read them without
        // a size check.
        if (r.count != 2)
            return QStringLiteral("Не корректная длина записи адреса: ") + line;
        return {};
    default:
        // The type is shown as two upper-case hex digits, so 6 appears as 06.
        return QStringLiteral("Неизвестный тип записи %1: ").arg(QString::number(r.type, 16).toUpper().rightJustified(2, QLatin1Char('0')))
               + line;
    }
}

// Emits a type-4 piece at offset 0 holding the upper word big-endian, as a real type-04 line would
// be stored; upper 0x0001 gives the bytes 00 01.
void pushUpper(TDataToWrite &pieces, std::uint32_t upper)
{
    QByteArray d;
    d.append(char((upper >> 8) & 0xFF));
    d.append(char(upper & 0xFF));
    pieces.push_back(TDataToWriteRec{0, 4, d});
}

// Records must arrive in file order, because AddressState carries the addressing mode set by
// earlier lines; type 01 never gets here.
void takeRecord(TDataToWrite &pieces, const Record &r, AddressState &a)
{
    switch (r.type) {
    case 3:
    case 5:
        return; // start address: nothing to write
    case 4:
        // A type-04 record leaves segment mode and is stored as a piece itself. emittedUpper
        // follows it so that later segment data knows what the writer was last told.
        a.segmented = false;
        a.upper = std::uint32_t(word16(r.data));
        a.emittedUpper = a.upper;
        mergeRecord(pieces, r);
        return;
    case 2:
        a.segmented = true;
        // A segment record adds no piece; it only sets the base, and the split below pushes type-4
        // pieces as needed.
        a.segmentBase = std::uint32_t(word16(r.data)) << 4;
        return;
    default:
        break;
    }
    if (!a.segmented) {
        mergeRecord(pieces, r);
        return;
    }
    // Within a segment the offset wraps at 64 KiB: split the record where it does.
    const int firstPart = std::min<int>(int(r.data.size()), 0x10000 - r.address);
    const std::pair<int, int> parts[2] = {{r.address, firstPart}, {0, int(r.data.size()) - firstPart}};
    int taken = 0;
    for (const auto &[offset, size] : parts) {
        if (size <= 0)
            continue;
        const std::uint32_t absolute = a.segmentBase + std::uint32_t(offset);
        // A type-4 piece is pushed only when the upper bits change, so data in the same 64 KiB
        // window keeps merging.
        if ((absolute >> 16) != a.emittedUpper) {
            a.emittedUpper = absolute >> 16;
            pushUpper(pieces, a.emittedUpper);
        }
        Record part;
        part.type = 0;
        part.address = int(absolute & 0xFFFF);
        // taken counts the record bytes that the earlier part used.
        part.data = r.data.mid(taken, size);
        mergeRecord(pieces, part);
        taken += size;
    }
}

// Name recognition works on the whole file, whatever line the reader has reached.
class NameScanner {
public:
    // Parses every line up front. A line that is too short, has bad digits, or has a length that
    // disagrees with its count is kept as an empty record, so it can never supply a name;
    // checksums are not checked here.
    explicit NameScanner(const QStringList &lines)
    {
        m_records.reserve(lines.size());
        for (const QString &line : lines) {
            Record r = line.size() >= 11 ? parseRecord(line) : Record{};
            const bool usable = line.size() >= 11 && r.digitsOk && line.size() == 2 * r.count + 11;
            if (!usable)
                r = Record{};
            m_records.push_back(std::move(r));
        }
    }

    // Bytes from address `a` up to a 0x00, running on into the following lines; a later line
    // holding `a` again appends another copy, as the module tools have always read it.
    QString nameAt(int a) const
    {
        QByteArray bytes;
        bool collecting = false;
        for (const Record &r : m_records) {
            qsizetype start = 0;
            if (!collecting) {
                // The search starts at the first record whose data covers a. While collecting,
                // each following record is read from its first byte until a zero byte ends the
                // name.
                if (r.data.isEmpty() || a < r.address || a >= r.address + r.data.size())
                    continue;
                start = a - r.address;
                collecting = true;
            }
            for (qsizetype i = start; i < r.data.size(); ++i) {
                // After a zero, the outer loop looks for a again in later records.
                if (r.data[i] == '\0') {
                    collecting = false;
                    break;
                }
                bytes.append(r.data[i]);
            }
        }
        return cp1251::decode(bytes);
    }

private:
    std::vector<Record> m_records;
};

// Little-endian, unlike word16: the bytes 0x34, 0x12 give 0x1234.
int word(const QByteArray &d, int lo) { return std::uint8_t(d[lo]) | (std::uint8_t(d[lo + 1]) << 8); }

// State kept across lines during recognition. marker is set once a name record is seen, and
// lastName holds the name read most recently.
struct Recognition {
    QString filePath;
    QString fileName;
    QString lastName;
    bool marker = false;
};

// Called for a line whose previous line had F0 just before its checksum. A record at 0x0010
// describes an operating system and one at 0x0014 a user task; a later marker overwrites the
// result of an earlier one.
void recognise(const Record &r, const NameScanner &scanner, Recognition &rec, HexLoadResult &out)
{
    const QString &path = rec.filePath;
    auto logUserTask = [&](const QString &name) {
        AddLog(QStringLiteral("Из файла ") + path + QStringLiteral(" загружена задача пользователя \"") + name
               + QLatin1Char('"'));
    };
    // At 0x0010, bytes 1-2 hold the little-endian address of the OS name. If byte 0 is zero and
    // bytes 4-5 exist, they point to a user-task name as well.
    if (r.address == 0x0010 && r.data.size() >= 3) {
        rec.marker = true;
        const QString os = scanner.nameAt(word(r.data, 1));
        AddLog(QStringLiteral("Из файла ") + path + QStringLiteral(" загружена операционная система \"") + os
               + QLatin1Char('"'));
        out.osName = os;
        // An OS marker clears any task name left by an earlier marker.
        out.userTaskName.reset();
        out.table = LoadedFilesTable{rec.fileName, os, QStringLiteral("-")};
        rec.lastName = os;
        if (r.data[0] == '\0' && r.data.size() >= 6) {
            const QString task = scanner.nameAt(word(r.data, 4));
            logUserTask(task);
            out.userTaskName = task;
            out.table->userApplicationName = task;
            rec.lastName = task;
        }
    } else if (r.address == 0x0014 && r.data.size() >= 2) {
        rec.marker = true;
        const QString task = scanner.nameAt(word(r.data, 0));
        logUserTask(task);
        // A task-only marker likewise clears the OS name.
        out.osName.reset();
        out.userTaskName = task;
        out.table = LoadedFilesTable{rec.fileName, QStringLiteral("-"), task};
        rec.lastName = task;
    }
}
} // namespace

QStringList SplitHexText(const QByteArray &text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char c = text[i];
        if (c != '\r' && c != '\n')
            continue;
        lines.append(cp1251::decode(QByteArrayView(text).sliced(start, i - start)));
        // A CR directly followed by LF ends one line, not two. A lone CR or LF also ends a line,
        // so an empty line between two breaks is kept.
        if (c == '\r' && i + 1 < n && text[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    // Text after the last break becomes the final line; a trailing break adds nothing because
    // start then equals n.
    if (start < n)
        lines.append(cp1251::decode(QByteArrayView(text).sliced(start)));
    return lines;
}

HexLoadResult ReadHexLines(const QStringList &lines, const QString &filePath, HexNames names)
{
    HexLoadResult out;
    const bool recognising = names == HexNames::Recognise;
    // Built only when recognising, since it parses the whole file a second time.
    std::optional<NameScanner> scanner;
    if (recognising)
        scanner.emplace(lines);
    Recognition rec{filePath, QFileInfo(filePath).fileName(), {}, false};
    // Holds the two characters before the checksum of the previous accepted line. Because it
    // starts as 00, the first line is never recognised.
    QString marker = QStringLiteral("00");
    AddressState addressing;

    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString &line = lines[i];
        const Record r = parseRecord(line);
        QString failure = checkLine(line, r);
        if (failure.isEmpty())
            failure = checkRecordType(line, r, addressing);
        if (!failure.isEmpty()) {
            HexLoadResult bad;
            // lineNumber is 1-based, so the first line is reported as 1.
            bad.error = HexLoadError{failure, int(i + 1)};
            return bad;
        }
        // Recognition runs before the end-record break, so an end record that follows an F0 line
        // is still examined.
        if (recognising && marker.compare(QLatin1String("F0"), Qt::CaseInsensitive) == 0)
            recognise(r, *scanner, rec, out);
        if (r.type == 1) {
            if (LogHub::detailed())
                AddLog(QStringLiteral("Конец файла данных"));
            out.endRecordSeen = true;
            break;
        }
        takeRecord(out.pieces, r, addressing);
        // Set after takeRecord, so only lines that passed every check set the marker for the next
        // line.
        marker = line.mid(line.size() - 4, 2);
    }
    // A file cut before its end record may be missing any part of the program.
    if (!out.endRecordSeen) {
        HexLoadResult bad;
        // Reported at the line count, the last line of the file.
        bad.error = HexLoadError{QStringLiteral("Нет записи конца файла (тип 01): файл неполный"), int(lines.size())};
        return bad;
    }

    if (recognising) {
        // A marker whose pointer leads to an empty name does not count as recognised.
        out.recognised = rec.marker && !rec.lastName.isEmpty();
        if (!out.recognised)
            AddLog(filePath + QStringLiteral(" - файл не соответствует формату ПО для модулей WG"));
    }
    return out;
}

HexLoadResult ReadHexFile(const QString &path, HexNames names)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        HexLoadResult bad;
        bad.error = HexLoadError{QStringLiteral("Не удалось открыть файл: ") + path, 0};
        return bad;
    }
    return ReadHexLines(SplitHexText(f.readAll()), path, names);
}

void DumpPieces(const TDataToWrite &pieces)
{
    if (!LogHub::detailed())
        return;
    for (const TDataToWriteRec &p : pieces) {
        // Types print as two hex digits, offsets and lengths as four, so a 16-byte piece shows
        // DataLen: 0010.
        auto hex = [](uint v, int width) { return QString::number(v, 16).toUpper().rightJustified(width, QLatin1Char('0')); };
        AddLog(QStringLiteral("RecType: ") + hex(p.RecType, 2) + QStringLiteral(" Offset: ") + hex(p.Offset, 4)
               + QStringLiteral(" DataLen: ") + hex(uint(p.Data.size()), 4));
        AddLog(QString(10, QLatin1Char(' ')) + BinToStr(p.Data));
    }
}

HexLoadError NoFirmwareData(const QString &path)
{
    return HexLoadError{QStringLiteral("Файл не содержит данных ПО: ") + path, 0};
}

QString ReportHexError(const HexLoadError &error)
{
    logError(error.message, kWriteLocation);
    // The same message goes to the error log and, with the location in brackets on a second line,
    // back to the caller for its message box.
    return error.message + QStringLiteral("\n[") + kWriteLocation + QLatin1Char(']');
}

HexLoadResult LoadAndWritePO(const QString &path, const std::function<void(const TDataToWrite &)> &setDataToWrite)
{
    AddLog(QStringLiteral("Запись ПО в контроллер"));
    // Writing does not need names, so recognition is skipped.
    HexLoadResult r = ReadHexFile(path, HexNames::Ignore);
    if (!r.ok()) {
        ReportHexError(*r.error);
        return r;
    }
    // An empty list means "delete the user task" to the writer: a file without data must not do that.
    if (r.pieces.empty()) {
        r.error = NoFirmwareData(path);
        ReportHexError(*r.error);
        return r;
    }
    DumpPieces(r.pieces);
    // setDataToWrite may be empty; the result still carries the pieces.
    if (setDataToWrite)
        setDataToWrite(r.pieces);
    return r;
}

HexLoadResult OpenPO(const QString &path)
{
    // The error is logged here but left for the caller to show.
    HexLoadResult r = ReadHexFile(path, HexNames::Recognise);
    if (!r.ok())
        ReportHexError(*r.error);
    return r;
}
