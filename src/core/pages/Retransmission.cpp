/*
 * Moves the two retransmission tables between a register image and their grids, and keeps the
 * grids consistent while the operator edits them. build creates both grids once. showV1 and
 * showExtended fill them from the register where each table starts, and applyV1 and applyExtended
 * write them back, padding the image when it is shorter than a table. confirmPartner keeps v.1
 * pairs mutual. confirmNode stores one node and then runs packRoutes, which closes the gaps in
 * every route and recounts its length, so applyExtended packs routes with their nodes first.
 */
#include "pages/Retransmission.h"

#include "pages/PageStore.h"
#include "pages/PageValues.h"
#include "service/Log.h"
#include "service/WgError.h"

namespace {
constexpr int kExtColumnCount = 1;   // "Длина"; node k sits in column 1 + k

// Each register holds two one-byte entries: `high` picks bits 8..15, otherwise bits 0..7, so
// 0x0A0B gives 0x0A or 0x0B.
std::uint8_t byteOf(const TDatawRec &b, std::size_t reg, bool high)
{
    return std::uint8_t(high ? b.Values[reg] >> 8 : b.Values[reg] & 0xFF);
}

// An empty cell reads as 0, which both tables show as no partner or no node. Otherwise only the
// low byte of the cell's integer is kept, so a value of 300 would be stored as 44.
std::uint8_t cellByte(const PageGrid &g, int row, int col)
{
    const QString t = g.cell(row, col);
    return t.isEmpty() ? 0 : std::uint8_t(pagevalues::toInt(t) & 0xFF);
}
} // namespace

namespace retrans {

// The v.1 grid has 12 station/partner column pairs by 26 rows, room for stations 0..311, of which
// 1..254 are used. The extended grid has one row per station 0..255. Rows 1..255 are numbered with
// length 0 up front, and row 0 stays blank until showExtended fills it.
void build(PageStore &s, const QString &page)
{
    QStringList v1Columns;
    for (int i = 1; i <= 24; ++i)
        v1Columns << QStringLiteral("V_WG_43_RetColumn%1").arg(i);
    s.addGrid("TV_WG_43_Ret", v1Columns, 26, page);
    QStringList extColumns = {"TV_WG_43_ExtendedRet_RTUBegin", "TV_WG_43_ExtendedRet_RTUCount"};
    for (int i = 1; i <= 6; ++i)
        extColumns << QStringLiteral("TV_WG_43_ExtendedRet_RTU%1").arg(i);
    s.addGrid("TV_WG_43_ExtendedRet", extColumns, 256, page);
    PageGrid &ext = s.grid("TV_WG_43_ExtendedRet");
    for (int n = 1; n < 256; ++n) {
        ext.setCell(n, 0, QString::number(n));
        ext.setCell(n, 1, QStringLiteral("0"));
    }
}

QString partnerOf(const PageStore &s, int station)
{
    return s.grid("TV_WG_43_Ret").cell(row(station), partnerColumn(station));
}

void showV1(PageStore &s, const TDatawRec &b, std::size_t pos)
{
    PageGrid &g = s.grid("TV_WG_43_Ret");
    for (int n = 1; n <= 254; ++n) {
        g.setCell(row(n), stationColumn(n), QString::number(n));
        // Station n's partner is byte n of the table: register pos + n/2, high byte for odd n and
        // low byte for even n. So station 3 reads the high byte of pos + 1, and station 4 the low
        // byte of pos + 2.
        const std::size_t reg = pos + std::size_t(n / 2);
        // Bytes the image does not hold show no partner rather than one left from an earlier table.
        const std::uint8_t partner = reg < b.Values.size() ? byteOf(b, reg, n % 2 == 1) : 0;
        g.setCell(row(n), partnerColumn(n), partner ? QString::number(partner) : QString());
    }
}

void applyV1(const PageStore &s, TDatawRec &b, std::size_t pos)
{
    // 254 stations need registers pos..pos+127, so a short image is padded with zeros before any
    // byte is written.
    if (b.Values.size() < pos + 128)
        b.Values.resize(pos + 128, 0);
    const PageGrid &g = s.grid("TV_WG_43_Ret");
    for (int n = 1; n <= 254; ++n) {
        const std::uint8_t partner = cellByte(g, row(n), partnerColumn(n));
        std::uint16_t &reg = b.Values[pos + std::size_t(n / 2)];
        // Each station replaces only its own byte of the shared register. The low byte of pos
        // (station 0) is never written and keeps its value.
        reg = (n % 2) ? std::uint16_t((reg & 0x00FF) | (partner << 8)) : std::uint16_t((reg & 0xFF00) | partner);
    }
}

void showExtended(PageStore &s, const TDatawRec &b, std::size_t pos)
{
    PageGrid &g = s.grid("TV_WG_43_ExtendedRet");
    for (int n = 0; n < 256; ++n) {
        const std::size_t e = pos + 4 * std::size_t(n);
        // Each station takes four registers. The first station whose last register is missing logs
        // the error and stops: rows already filled keep the new values and later rows keep what
        // they showed.
        if (e + 3 >= b.Values.size()) {
            AddLog(QStringLiteral("Ошибка при считывании данных для расширенной ретрансляции"));
            return;
        }
        // The low byte of the first register is the route length. Node k sits in register e + k/2,
        // high byte for odd k, so nodes 1..6 read e.hi, e+1.lo, e+1.hi, e+2.lo, e+2.hi and e+3.lo.
        // Nodes past the length show empty.
        const std::uint8_t count = byteOf(b, e, false);
        g.setCell(n, 0, QString::number(n));
        g.setCell(n, 1, QString::number(count));
        for (int k = 1; k <= 6; ++k)
            g.setCell(n, kExtColumnCount + k, count < k ? QString() : QString::number(byteOf(b, e + std::size_t(k / 2), k % 2 == 1)));
    }
}

void applyExtended(const PageStore &s, TDatawRec &b, std::size_t pos)
{
    // 256 stations of 4 registers each make 1024 registers from pos; missing ones are added as
    // zeros.
    if (b.Values.size() < pos + 1024)
        b.Values.resize(pos + 1024, 0);
    const PageGrid &g = s.grid("TV_WG_43_ExtendedRet");
    for (int n = 0; n < 256; ++n) {
        // bytes[0] is the length cell and bytes[1..6] are nodes 1..6, packed in the byte order
        // showExtended reads them; empty cells pack as 0.
        std::uint8_t bytes[7];
        for (int i = 0; i < 7; ++i)
            bytes[i] = cellByte(g, n, 1 + i);
        const std::size_t e = pos + 4 * std::size_t(n);
        b.Values[e] = std::uint16_t(bytes[0] | (bytes[1] << 8));
        b.Values[e + 1] = std::uint16_t(bytes[2] | (bytes[3] << 8));
        b.Values[e + 2] = std::uint16_t(bytes[4] | (bytes[5] << 8));
        b.Values[e + 3] = std::uint16_t((b.Values[e + 3] & 0xFF00) | bytes[6]);   // byte 7 is never written
    }
}

void packRoutes(PageStore &s)
{
    try {
        PageGrid &g = s.grid("TV_WG_43_ExtendedRet");
        for (int row = 0; row < g.rowCount(); ++row) {
            int count = 0;
            // Walking nodes left to right, each empty slot takes the first filled node to its
            // right, and that node's cell is emptied, so filled nodes keep their order. Example:
            // 5, -, -, 7, -, 9 becomes 5, 7, 9, -, -, - with a length of 3.
            for (int k = 1; k <= 6; ++k) {
                const int col = kExtColumnCount + k;
                if (!g.isEmpty(row, col)) {
                    ++count;
                    continue;
                }
                for (int j = k + 1; j <= 6; ++j) {
                    if (!g.isEmpty(row, kExtColumnCount + j)) {
                        g.setCell(row, col, g.cell(row, kExtColumnCount + j));
                        g.setCell(row, kExtColumnCount + j, QString());
                        ++count;
                        break;
                    }
                }
            }
            // The length is the number of filled nodes after packing, and it replaces whatever
            // length the row showed before.
            g.setCell(row, 1, QString::number(count));
        }
    } catch (const WgError &e) {
        logError(e.message(), QStringLiteral("TfrmMain.actRefreshExtendedRetGridExecute"));
    }
}

void confirmNode(PageStore &s, int row, int node, const QString &entry, const Warning &warning)
{
    // Only node columns 1..6 can be confirmed; any other node number leaves the grid unchanged.
    if (node < 1 || node > 6)
        return;
    QString text = entry.trimmed();
    if (!text.isEmpty()) {
        qint64 v = 0;
        if (!pagevalues::parseInt(text, v))
            return;   // the cell keeps its previous value
        // An empty entry skips these checks, clears the node and still triggers packing. A value
        // above 255 brings a warning and is stored as 1 rather than refused.
        if (v > 255) {
            if (warning)
                warning(QStringLiteral("Адрес должен быть в диапазоне [0,255]"));
            text = QStringLiteral("1");
        }
    }
    // The entry is committed before the counts are recomputed, so "Длина" includes it.
    s.grid("TV_WG_43_ExtendedRet").setCell(row, kExtColumnCount + node, text);
    packRoutes(s);
}

bool confirmPartner(PageStore &s, int station, const QString &entry, const Warning &warning)
{
    if (station < 1 || station > 254)
        return false;
    PageGrid &g = s.grid("TV_WG_43_Ret");
    const QString text = entry.trimmed();
    // An empty entry empties only this station's cell; the cell of its former partner is not
    // touched.
    if (text.isEmpty()) {
        g.setCell(row(station), partnerColumn(station), QString());
        return true;
    }
    qint64 v = 0;
    if (!pagevalues::parseInt(text, v))
        return false;
    if (v < 1 || v > 254) {
        if (warning)
            warning(QStringLiteral("Адрес должен быть в диапазоне [1,254]"));
        return false;
    }
    // Empties the partner cell of the station named in `of`, but only when `of` parses to a
    // station in 1..254; other text is skipped.
    auto clearPartnerCell = [&](const QString &of) {
        qint64 p = 0;
        if (pagevalues::parseInt(of, p) && p >= 1 && p <= 254)
            g.setCell(row(int(p)), partnerColumn(int(p)), QString());
    };
    // Both former partners are read before anything is written. Example: with pairs 5-9 and 7-12,
    // setting 5's partner to 7 empties the cells of 9 and 12, then writes 7 beside 5 and 5 beside
    // 7.
    clearPartnerCell(partnerOf(s, station));          // the former partner of m
    clearPartnerCell(partnerOf(s, int(v)));           // the former partner of v
    g.setCell(row(int(v)), partnerColumn(int(v)), QString::number(station));
    g.setCell(row(station), partnerColumn(station), QString::number(v));
    return true;
}

// Station numbers stay in place; only the 254 partner cells are emptied.
void resetPartners(PageStore &s)
{
    PageGrid &g = s.grid("TV_WG_43_Ret");
    for (int n = 1; n <= 254; ++n)
        g.setCell(row(n), partnerColumn(n), QString());
}

} // namespace retrans
