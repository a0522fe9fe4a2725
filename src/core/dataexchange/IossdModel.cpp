/*
 * Edits the IOSSD register table: a header of four registers followed by descriptors of 16
 * registers each, with descriptor n at kStart + 16n. Refresh_IOSSD reads the image into header
 * strings and one row of cells per descriptor. setHeader and setCell normalise operator entries.
 * Apply_IOSSD writes header and rows back, resizing the image block to fit the count. Changing the
 * count writes and then rereads the image, so the rows always match what the image holds.
 */
#include "dataexchange/IossdModel.h"

#include "dataexchange/DataExchangeImage.h"
#include "service/WgError.h"

#include <QStringList>

const QString IossdModel::kStopText1 = QStringLiteral("Задача IOSSD остановлена");
const QString IossdModel::kStopText2 = QStringLiteral("(количество дескрипторов равно нулю)");

namespace {

// Upper bounds for the header boxes, in Header order: descriptor count, retries, interval, delay.
const std::array<std::uint64_t, IossdModel::HeaderCount> kHeaderMax = {63, 255, 65535, 65535};

// The column's flag bit for the lists and check boxes; 0 for the others.
std::uint16_t flagBit(IossdModel::Column c)
{
    switch (c) {
    case IossdModel::clmn_IOSSD_Enable: return 0x01;
    case IossdModel::clmn_IOSSD_RW: return 0x02;
    case IossdModel::clmn_IOSSD_Port: return 0x04;
    case IossdModel::clmn_IOSSD_Type: return 0x08;
    case IossdModel::clmn_IOSSD_Function: return 0x10;
    case IossdModel::clmn_IOSSD_StayOldData: return 0x20;
    case IossdModel::clmn_IOSSD_ToArchive: return 0x40;
    case IossdModel::clmn_IOSSD_KSB_ToArchive: return 0x80;
    default: return 0;
    }
}

// Parses in the given base after trimming; text that is empty or not a number throws WgError,
// which aborts Apply_IOSSD partway.
std::uint32_t number(const QString &text, int base)
{
    bool ok = false;
    const uint v = text.trimmed().toUInt(&ok, base);
    if (!ok)
        throw WgError(QStringLiteral("\"%1\" не является допустимым числом").arg(text));
    return v;
}

} // namespace

QString IossdModel::columnCaption(Column c)
{
    // Captions are indexed by Column, so their order must follow the enum.
    static const std::array<const char *, ColumnCount> captions = {
        "№", "Вкл.", "Порт для обмена", "RTU", "Тип данных", "Операция", "Функция", "Кол-во (hex)",
        "Адрес в Slave (hex)", "Адрес в Master (hex)", "Таймаут ответа, симв.", "Обнулять при отказе",
        "Записывать в архив", "КСБ сервер"};
    return QString::fromUtf8(captions[std::size_t(c)]);
}

const char *IossdModel::columnName(Column c)
{
    static const std::array<const char *, ColumnCount> names = {
        "clmn_IOSSD_Index", "clmn_IOSSD_Enable", "clmn_IOSSD_Port", "clmn_IOSSD_RTU", "clmn_IOSSD_Type",
        "clmn_IOSSD_RW", "clmn_IOSSD_Function", "clmn_IOSSD_Number", "clmn_IOSSD_Slave_Address",
        "clmn_IOSSD_Master_Address", "clmn_IOSSD_Timeout", "clmn_IOSSD_StayOldData", "clmn_IOSSD_ToArchive",
        "clmn_IOSSD_KSB_ToArchive"};
    return names[std::size_t(c)];
}

QString IossdModel::headerName(Header h)
{
    static const std::array<const char *, HeaderCount> names = {"IOSSD_count_deskr", "CountRetries",
                                                                "ReadingInterval", "DelayBeforeReading"};
    return QString::fromLatin1(names[std::size_t(h)]);
}

QStringList IossdModel::listItems(Column c)
{
    // Item 0 stands for a clear flag bit and item 1 for a set one, matching the 0/1 stored in list
    // cells.
    switch (c) {
    case clmn_IOSSD_Port: return {QStringLiteral("ZeBus"), QStringLiteral("Внешний")};
    case clmn_IOSSD_Type: return {QStringLiteral("Биты"), QStringLiteral("Регистры")};
    case clmn_IOSSD_RW: return {QStringLiteral("Чтение"), QStringLiteral("Запись")};
    case clmn_IOSSD_Function: return {QStringLiteral("0x или 4x"), QStringLiteral("1x или 3x")};
    default: return {};
    }
}

bool IossdModel::stopLabelsVisible() const
{
    // The stop labels show when the count, clamped to kMaxCount, is 0.
    return dximage::clampText(m_header[IOSSD_count_deskr], kMaxCount) == 0;
}

QString IossdModel::cellText(int row, Column c) const
{
    const QVariant &v = m_rows[std::size_t(row)][c];
    if (!v.isValid())
        return {};
    const QStringList items = listItems(c);
    // List cells show their item text; an index outside the list gives an empty string through
    // value().
    if (!items.isEmpty())
        return items.value(v.toInt());
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    return v.toString();
}

// The header keeps the clamped number as text, not the raw entry.
void IossdModel::setHeader(Header h, const QString &entry)
{
    m_header[h] = QString::number(dximage::clampText(entry, kHeaderMax[h]));
}

void IossdModel::setCell(int row, Column c, const QVariant &entry)
{
    // Out-of-range rows and the read-only index column are ignored silently.
    if (row < 0 || row >= int(m_rows.size()) || c == clmn_IOSSD_Index)
        return;
    QVariant v = entry;
    const QString t = entry.toString().trimmed();
    switch (c) {
    case clmn_IOSSD_RTU:
        // The RTU keeps at most three characters and is padded to two: "5" becomes "05", "1234"
        // becomes "123".
        v = t.left(3).rightJustified(2, QLatin1Char('0'));
        break;
    case clmn_IOSSD_Number:
        // The count is hex text, uppercased and padded to two digits: "a" becomes "0A".
        v = t.toUpper().rightJustified(2, QLatin1Char('0'));
        break;
    case clmn_IOSSD_Slave_Address:
    case clmn_IOSSD_Master_Address:
        // Addresses are padded to four hex digits: "1f" becomes "001F".
        v = t.toUpper().rightJustified(4, QLatin1Char('0'));
        break;
    case clmn_IOSSD_Timeout:
        v = QString::number(dximage::clampText(t, 65535));
        break;
    case clmn_IOSSD_Port:
    case clmn_IOSSD_Type:
    case clmn_IOSSD_RW:
    case clmn_IOSSD_Function:
        // Any nonzero item index is stored as 1, since each list has only two items.
        v = entry.toInt() ? 1 : 0;
        break;
    default:
        // The remaining columns are the check boxes.
        v = entry.toBool();
        break;
    }
    m_rows[std::size_t(row)][c] = v;
}

void IossdModel::Refresh_IOSSD(TDataw &image)
{
    m_rows.clear();
    const int idx = dximage::findLast(image, kStart);
    // A missing block gives 0xFFFF, above kMaxCount, so the page shows a zero header and no rows.
    const std::uint16_t count = idx < 0 ? 0xFFFF : image[std::size_t(idx)].Values[kStart - image[std::size_t(idx)].Start];
    if (count > kMaxCount) {
        m_header.fill(QStringLiteral("0"));
        return;
    }
    // The block must cover the header and count descriptors before registers are read: a count of
    // 3 needs kStart + 64.
    dximage::growBlock(image, idx, kStart + 16u * (count + 1u));
    for (int h = 0; h < HeaderCount; ++h)
        m_header[std::size_t(h)] = QString::number(*dximage::reg(image, kStart + std::uint32_t(h)));

    m_rows.resize(count);
    // Descriptor layout: flags, then a word with RTU in the low byte and count in the high byte,
    // then slave address, master address and timeout.
    for (int n = 1; n <= count; ++n) {
        const std::uint32_t base = kStart + 16u * std::uint32_t(n);
        const std::uint16_t flags = *dximage::reg(image, base);
        const std::uint16_t w1 = *dximage::reg(image, base + 1);
        Row &r = m_rows[std::size_t(n - 1)];
        r[clmn_IOSSD_Index] = n;
        r[clmn_IOSSD_Enable] = !(flags & flagBit(clmn_IOSSD_Enable));
        for (Column c : {clmn_IOSSD_Port, clmn_IOSSD_Type, clmn_IOSSD_RW, clmn_IOSSD_Function})
            r[c] = (flags & flagBit(c)) ? 1 : 0;
        r[clmn_IOSSD_RTU] = QString::number(w1 & 0xFF);
        r[clmn_IOSSD_Number] = dximage::hex(w1 >> 8, 2);
        r[clmn_IOSSD_Slave_Address] = dximage::hex(*dximage::reg(image, base + 2), 4);
        r[clmn_IOSSD_Master_Address] = dximage::hex(*dximage::reg(image, base + 3), 4);
        r[clmn_IOSSD_Timeout] = QString::number(*dximage::reg(image, base + 4));
        for (Column c : {clmn_IOSSD_StayOldData, clmn_IOSSD_ToArchive, clmn_IOSSD_KSB_ToArchive})
            r[c] = bool(flags & flagBit(c));
    }
}

void IossdModel::Apply_IOSSD(TDataw &image)
{
    const auto count = std::uint32_t(dximage::clampText(m_header[IOSSD_count_deskr], kMaxCount));
    // The end of the table: count 2 gives kStart + 48.
    const std::uint32_t tableEnd = kStart + 16u * (count + 1u);
    int idx = dximage::findLast(image, kStart);
    if (idx >= 0) {
        TDatawRec &b = image[std::size_t(idx)];
        // Entries beyond the count are dropped only when the table owns its block; whatever
        // lies from 0xEC00 on keeps its registers.
        if (b.Start == kStart && dximage::blockEnd(b) > tableEnd)
            idx = dximage::cutBlock(image, idx, tableEnd, kAreaEnd);
        else
            idx = dximage::growBlock(image, idx, tableEnd);
    } else if (count == 0) {
        return;
    } else {
        // The new block is zero-filled, covering header and descriptors.
        image.push_back({std::uint16_t(kStart), std::vector<std::uint16_t>(16u * (count + 1u), 0)});
    }

    for (int h = 0; h < HeaderCount; ++h)
        dximage::setReg(image, kStart + std::uint32_t(h),
                        std::uint16_t(dximage::clampText(m_header[std::size_t(h)], kHeaderMax[std::size_t(h)])));

    for (std::uint32_t n = 1; n <= count; ++n) {
        // Writing stops at the first missing or incomplete row; the header and earlier rows are
        // already written by then.
        if (n > m_rows.size())
            return;
        const Row &r = m_rows[n - 1];
        for (int c = clmn_IOSSD_Enable; c < ColumnCount; ++c)
            if (!r[std::size_t(c)].isValid())
                return;
        std::uint16_t flags = r[clmn_IOSSD_Enable].toBool() ? 0 : 1;
        for (Column c : {clmn_IOSSD_Port, clmn_IOSSD_Type, clmn_IOSSD_RW, clmn_IOSSD_Function})
            flags |= r[c].toInt() ? flagBit(c) : 0;
        for (Column c : {clmn_IOSSD_StayOldData, clmn_IOSSD_ToArchive, clmn_IOSSD_KSB_ToArchive})
            flags |= r[c].toBool() ? flagBit(c) : 0;
        // The station address is one byte: a larger entry is held at 255 instead of carrying
        // into the count byte.
        const std::uint32_t rtu = std::min<std::uint32_t>(number(r[clmn_IOSSD_RTU].toString(), 10), 255);
        // Values are clamped to their register fields instead of being rejected.
        const std::uint32_t cnt = std::min<std::uint32_t>(number(r[clmn_IOSSD_Number].toString(), 16), 255);
        const std::uint32_t slave = std::min<std::uint32_t>(number(r[clmn_IOSSD_Slave_Address].toString(), 16), 0xFFFF);
        const std::uint32_t master = std::min<std::uint32_t>(number(r[clmn_IOSSD_Master_Address].toString(), 16), 0xFFFF);
        const std::uint32_t timeout = std::min<std::uint32_t>(number(r[clmn_IOSSD_Timeout].toString(), 10), 0xFFFF);
        const std::uint32_t base = kStart + 16u * n;
        dximage::setReg(image, base, flags);
        // Count 0x0A with RTU 5 gives 0x0A05.
        dximage::setReg(image, base + 1, std::uint16_t(cnt << 8 | rtu));
        dximage::setReg(image, base + 2, std::uint16_t(slave));
        dximage::setReg(image, base + 3, std::uint16_t(master));
        dximage::setReg(image, base + 4, std::uint16_t(timeout));
    }
}

void IossdModel::IOSSD_count_deskrPropertiesEditValueChanged(TDataw &image, int newCount)
{
    // setHeader clamps the count to 63 before the rows are resized.
    setHeader(IOSSD_count_deskr, QString::number(newCount));
    const auto count = std::size_t(dximage::clampText(m_header[IOSSD_count_deskr], kMaxCount));
    // New rows have only their index, so Apply_IOSSD writes the header and grows the block but
    // stops at the first new row. Refresh_IOSSD then fills those rows from the registers the block
    // holds.
    m_rows.resize(count);
    for (std::size_t i = 0; i < count; ++i)
        m_rows[i][clmn_IOSSD_Index] = int(i + 1);
    Apply_IOSSD(image);
    Refresh_IOSSD(image);
}
