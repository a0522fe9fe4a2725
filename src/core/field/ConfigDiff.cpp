/*
 * Compares two configuration images the way the editor shows them. show builds the pages over an
 * image and records each visible edit, list and check control and each grid cell under a key
 * ordered by page; diffViews pairs the two views by key. For module types with data exchange
 * pages, the IO Scanner descriptors and the IOSSD table are compared field by field. A differing
 * register is listed on its own only when setting it alone to B's value on A changes nothing the
 * pages show, or when there are too many to test.
 */
#include "field/ConfigDiff.h"

#include "field/ControlLabels.h"
#include "config/ImageRanges.h"
#include "pages/ConfigPages.h"
#include "dataexchange/DataExchangePages.h"
#include "dataexchange/IoScannerModel.h"
#include "dataexchange/IossdModel.h"

#include <QJsonArray>

#include <map>
#include <optional>

namespace {

// Stands for a value one side lacks: a missing control, register, descriptor or row.
const QString kAbsent = QStringLiteral("—");
// Each trial rebuilds all pages, so above 4000 differing registers every one is listed as a raw
// register without a trial.
constexpr int kMaxAttributed = 4000;   // beyond this many differing registers, no register-by-register look

using RegMap = std::map<unsigned, quint16>;

// Flattens blocks into register -> value; where blocks overlap, the later block's value wins.
RegMap registerMap(const TDataw &image)
{
    RegMap m;
    for (const TDatawRec &b : image)
        for (std::size_t k = 0; k < b.Values.size(); ++k)
            m[unsigned(b.Start + k)] = b.Values[k];
    return m;
}

// Four upper-case hex digits, zero padded: 0x1a gives "001A"; wider values keep all their digits.
QString hex4(unsigned v) { return QStringLiteral("%1").arg(v, 4, 16, QLatin1Char('0')).toUpper(); }

// One shown value and where to find it; row and column stay -1 for a plain control.
struct Shown {
    QString section;
    QString item;
    QString value;
    QString page;      // where the window shows it
    QString control;
    int row = -1;
    int column = -1;
    friend bool operator==(const Shown &, const Shown &) = default;
};
using View = std::map<QString, Shown>;   // ordered by a key that keeps pages together

// Everything compared for one image: the page view, plus the scanner and IOSSD state only when
// data exchange was requested.
struct PageState {
    View view;
    std::vector<TIODevice> descriptors;
    bool scannerOn = false;
    int repeats = 0;
    QString comment;
    std::array<QString, IossdModel::HeaderCount> iossdHeader;
    std::vector<IossdModel::Row> iossdRows;
    std::vector<QStringList> iossdText;
};

// What the pages show for `image`: controls of the visible pages and their grids.
PageState show(TDataw image, ModuleType type, const QString &app, bool withExchange)
{
    // Pages are built fresh on each call, without template saving and with warnings dropped, so
    // calls do not affect one another.
    ConfigPages pages;
    DataExchangePages exchange;
    pages.templateSave = nullptr;
    pages.warning = [](const QString &) {};
    if (withExchange)
        pages.setDataExchangePages(&exchange);
    // image is a by-value copy, so the caller's image stays unsorted.
    SortBlocks(image);   // as the register grid orders it after a file read
    pages.RefreshControls(image, type, app);
    PageState s;
    const QStringList visible = pages.visiblePages();
    for (const auto &[name, c] : pages.controls()) {
        if (!visible.contains(c.page) || !c.visible)
            continue;
        using K = PageControl::Kind;
        if (c.kind != K::Edit && c.kind != K::List && c.kind != K::Check)
            continue;
        const QString caption = pages.control(c.page).text;
        const QString value = c.kind == K::Check ? (c.checked ? QStringLiteral("да") : QStringLiteral("нет")) : c.text;
        // Key: two-digit page index, then 0 and the control name, as in "03/0/<name>"; grid cells
        // use 1 with zero-padded row and column, so controls come before grids on a page and rows
        // sort numerically.
        s.view[QStringLiteral("%1/%2/%3").arg(visible.indexOf(c.page), 2, 10, QLatin1Char('0')).arg(0).arg(name)] = {
            caption, ControlLabel(name), value, c.page, name, -1, -1};
    }
    for (const auto &[name, g] : pages.grids()) {
        if (!visible.contains(g.page()))
            continue;
        const QString caption = pages.control(g.page()).text;
        for (int r = 0; r < g.rowCount(); ++r)
            for (int col = 0; col < g.columnCount(); ++col)
                s.view[QStringLiteral("%1/%2/%3/%4/%5")
                           .arg(visible.indexOf(g.page()), 2, 10, QLatin1Char('0'))
                           .arg(1)
                           .arg(name)
                           .arg(r, 4, 10, QLatin1Char('0'))
                           .arg(col, 3, 10, QLatin1Char('0'))] = {
                    caption, QStringLiteral("%1, строка %2, %3").arg(ControlLabel(name)).arg(r + 1).arg(ControlLabel(g.columns()[col])),
                    g.cell(r, col), g.page(), name, r, col};
    }
    if (withExchange) {
        const IoScannerModel &io = exchange.ioScanner();
        s.descriptors = io.descriptors();
        s.scannerOn = io.scannerOn();
        s.repeats = io.repeats();
        s.comment = io.comment();
        const IossdModel &t = exchange.iossd();
        for (int h = 0; h < IossdModel::HeaderCount; ++h)
            s.iossdHeader[std::size_t(h)] = t.header(IossdModel::Header(h));
        for (int r = 0; r < int(t.rows().size()); ++r) {
            QStringList cells;
            for (int c = 0; c < IossdModel::ColumnCount; ++c)
                cells << t.cellText(r, IossdModel::Column(c));
            s.iossdText.push_back(cells);
        }
    }
    return s;
}

void diffViews(const View &a, const View &b, std::vector<DiffEntry> &out)
{
    // Union of both key sets; a key present on one side only pairs with null and shows the absent
    // mark.
    std::map<QString, std::pair<const Shown *, const Shown *>> all;
    for (const auto &[k, v] : a)
        all[k].first = &v;
    for (const auto &[k, v] : b)
        all[k].second = &v;
    for (const auto &[k, p] : all) {
        // Section and place come from A when it has the key, otherwise from B.
        const Shown *x = p.first ? p.first : p.second;
        const QString va = p.first ? p.first->value : kAbsent;
        const QString vb = p.second ? p.second->value : kAbsent;
        if (va != vb)
            out.push_back({x->section, x->item, va, vb, x->page, x->control, x->row, x->column});
    }
}

QString yesNo(bool v) { return v ? QStringLiteral("да") : QStringLiteral("нет"); }

// Field by field, with the editor's labels.
std::vector<std::pair<QString, QString>> descriptorFields(const TIODevice &d)
{
    // The same order on both sides lets diffDataExchange compare the lists by index; the two
    // tables are dumped as 16 and 32 hex bytes.
    return {
        {ControlLabel(QStringLiteral("edIONbrDeviceID")), ioscanner::deviceTypeText(d.deviceType)},
        {ControlLabel(QStringLiteral("edIONbrSlaveAdr")), QString::number(d.deviceAddress)},
        {ControlLabel(QStringLiteral("edIONbrDescript_Dis")), yesNo(d.enabled)},
        {ControlLabel(QStringLiteral("edIONbrPriory")), yesNo(d.priority)},
        {QStringLiteral("Чтение"), yesNo(d.read)},
        {QStringLiteral("Запись"), yesNo(d.write)},
        {ControlLabel(QStringLiteral("edIONbrHoldLast")), yesNo(d.keepLast)},
        {QStringLiteral("По времени"), yesNo(d.logByTime)},
        {QStringLiteral("По изменению"), yesNo(d.logByChange)},
        {ControlLabel(QStringLiteral("edIONbrTimeOut")), QString::number(d.timeOut)},
        {ControlLabel(QStringLiteral("edIONbrDataType")), ioscanner::dataTypeName(d.dataType)},
        {ControlLabel(QStringLiteral("edIONbrMasterRef")), hex4(d.masterAddress)},
        {ControlLabel(QStringLiteral("edIONbrSlaveRef")), hex4(d.slaveAddress)},
        {ControlLabel(QStringLiteral("edIONbrDataLength")), QString::number(d.length)},
        {ControlLabel(QStringLiteral("edIONbrAlternative")), yesNo(d.alternative)},
        {QStringLiteral("Таблица периодов"), QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(d.periodTable.data()), 16).toHex(' '))},
        {QStringLiteral("Таблица изменений"), QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(d.changeTable.data()), 32).toHex(' '))},
    };
}

void diffDataExchange(const PageState &a, const PageState &b, std::vector<DiffEntry> &out)
{
    const QString io = QStringLiteral("IO Scanner");
    const QString ioPage = QStringLiteral("TS_Cfg_IO_Scanner");
    const QString ioTree = QStringLiteral("TV_IO_Scanner");
    const QString ssdPage = QStringLiteral("tsIOSSD");
    const QString ssdGrid = QStringLiteral("TV_IOSSD");
    struct Where {
        QString page, control;
        int row = -1, column = -1;
    };
    auto add = [&](const QString &section, const QString &item, const QString &va, const QString &vb, const Where &w) {
        if (va != vb)
            out.push_back({section, item, va, vb, w.page, w.control, w.row, w.column});
    };
    auto scannerField = [&](const char *name, const QString &va, const QString &vb) {
        const QString control = QString::fromLatin1(name);
        add(io, ControlLabel(control), va, vb, {ioPage, control});
    };
    scannerField("edIONbrScanner_En", yesNo(a.scannerOn), yesNo(b.scannerOn));
    // The descriptor count is compared as a field; then each index pairs A's descriptor with B's,
    // in order.
    scannerField("edIONbrDescripts", QString::number(a.descriptors.size()), QString::number(b.descriptors.size()));
    scannerField("edIONbrRepeatOnErr", QString::number(a.repeats), QString::number(b.repeats));
    scannerField("edIONbrComment", a.comment, b.comment);
    const std::size_t n = std::max(a.descriptors.size(), b.descriptors.size());
    for (std::size_t k = 0; k < n; ++k) {
        const TIODevice *da = k < a.descriptors.size() ? &a.descriptors[k] : nullptr;
        const TIODevice *db = k < b.descriptors.size() ? &b.descriptors[k] : nullptr;
        // Equal descriptors are skipped; one present on only one side gives a single presence
        // entry instead of per-field entries.
        if (da && db && *da == *db)
            continue;
        // The caption comes from B whenever B has the descriptor.
        const TIODevice &any = db ? *db : *da;
        const QString where = QStringLiteral("%1 / %2").arg(ioscanner::deviceCaption(any), ioscanner::descriptorCaption(any));
        if (!da || !db) {
            add(io, where, da ? QStringLiteral("есть") : kAbsent, db ? QStringLiteral("есть") : kAbsent, {ioPage, ioTree, int(k)});
            continue;
        }
        const auto fa = descriptorFields(*da);
        const auto fb = descriptorFields(*db);
        for (std::size_t f = 0; f < fa.size(); ++f)
            add(io, where + QStringLiteral(": ") + fa[f].first, fa[f].second, fb[f].second, {ioPage, ioTree, int(k)});
    }
    const QString ssd = QStringLiteral("IOSSD");
    for (int h = 0; h < IossdModel::HeaderCount; ++h)
        add(ssd, IossdModel::headerName(IossdModel::Header(h)), a.iossdHeader[std::size_t(h)], b.iossdHeader[std::size_t(h)],
            {ssdPage, ssdPage});
    const std::size_t rows = std::max(a.iossdText.size(), b.iossdText.size());
    for (std::size_t r = 0; r < rows; ++r) {
        for (int c = 0; c < IossdModel::ColumnCount; ++c) {
            // Rows one side lacks show the absent mark in every column.
            const QString va = r < a.iossdText.size() ? a.iossdText[r][c] : kAbsent;
            const QString vb = r < b.iossdText.size() ? b.iossdText[r][c] : kAbsent;
            add(ssd, QStringLiteral("Дескриптор %1: %2").arg(r + 1).arg(IossdModel::columnCaption(IossdModel::Column(c))), va, vb,
                {ssdPage, ssdGrid, int(r), c});
        }
    }
}

bool inDataExchangeArea(unsigned reg)
{
    // Registers in the scanner or IOSSD areas are covered by diffDataExchange and are kept out of
    // the raw register list.
    return (reg >= ioscanner::kHeader && reg < ioscanner::kAreaEnd) || (reg >= IossdModel::kStart && reg < IossdModel::kAreaEnd);
}

// Writes v into the first block that holds reg, or appends a new one-value block when none does.
// An empty v changes nothing, which leaves a trial equal to its base.
void setRegister(TDataw &image, unsigned reg, std::optional<quint16> v)
{
    for (auto it = image.begin(); it != image.end(); ++it) {
        if (reg >= it->Start && reg < it->Start + it->Values.size()) {
            if (v)
                it->Values[reg - it->Start] = *v;
            return;
        }
    }
    if (v)
        image.push_back({std::uint16_t(reg), {*v}});
}

} // namespace

// Keeps layout's blocks and order and takes the value from values wherever it has that register;
// registers only in values are dropped, and those only in layout keep layout's value.
TDataw OverlayValues(const TDataw &layout, const TDataw &values)
{
    const RegMap got = registerMap(values);
    TDataw out = layout;
    for (TDatawRec &b : out)
        for (std::size_t k = 0; k < b.Values.size(); ++k)
            if (const auto it = got.find(unsigned(b.Start + k)); it != got.end())
                b.Values[k] = it->second;
    return out;
}

ConfigDiff DiffConfigs(const TDataw &a, const TDataw &b, ModuleType moduleType, const QString &appName)
{
    ConfigDiff d;
    const bool exchange = DataExchangePages::handles(moduleType);
    const PageState sa = show(a, moduleType, appName, exchange);
    const PageState sb = show(b, moduleType, appName, exchange);
    diffViews(sa.view, sb.view, d.pages);
    if (exchange)
        diffDataExchange(sa, sb, d.dataExchange);

    // A differing register that changes nothing the pages show when it alone takes B's value lies
    // outside every page.
    const RegMap ra = registerMap(a), rb = registerMap(b);
    std::vector<unsigned> differing;
    std::map<unsigned, std::pair<std::optional<quint16>, std::optional<quint16>>> values;
    for (const auto &[r, v] : ra)
        values[r].first = v;
    for (const auto &[r, v] : rb)
        values[r].second = v;
    // A register present on one side only also differs, since one of its two optionals is empty.
    for (const auto &[r, p] : values)
        if (p.first != p.second && !(exchange && inDataExchangeArea(r)))
            differing.push_back(r);
    const bool attribute = int(differing.size()) <= kMaxAttributed;
    // The trials run on A as the window holds it after a file read (sorted, overlapping and
    // repeated blocks merged): at most one block per register, so each trial costs the pages'
    // registers, not the file's length.
    TDataw merged;
    if (attribute) {
        merged = a;
        SortBlocks(merged);
        Update_diap_cfg(merged);
    }
    // The base view is A with merged blocks and without the exchange pages; each trial is compared
    // against it, not against sa.
    const View base = attribute ? show(merged, moduleType, appName, false).view : View();
    for (unsigned r : differing) {
        const auto &[va, vb] = values[r];
        bool shown = false;
        // A register that only A holds has no B value to try, so it is always listed.
        if (attribute && vb) {
            TDataw one = merged;
            setRegister(one, r, vb);
            // Example: if setting register 0x0100 to B's value changes a shown edit, the register
            // counts as shown and is not listed; a register no page reads leaves the view equal
            // and is listed.
            shown = show(one, moduleType, appName, false).view != base;
        }
        // Register entries carry no section or place; the item is the register number in hex.
        if (!shown)
            d.registers.push_back({QString(), hex4(r), va ? hex4(*va) : kAbsent, vb ? hex4(*vb) : kAbsent, QString(), QString(), -1, -1});
    }
    return d;
}

QJsonObject ConfigDiff::toJson() const
{
    // Page and exchange entries export their section as "page" and their item as "control";
    // register entries export their item as "register"; the place fields are not exported.
    auto list = [](const std::vector<DiffEntry> &v, bool withSection) {
        QJsonArray a;
        for (const DiffEntry &e : v) {
            QJsonObject o;
            if (withSection)
                o.insert(QStringLiteral("page"), e.section);
            o.insert(withSection ? QStringLiteral("control") : QStringLiteral("register"), e.item);
            o.insert(QStringLiteral("a"), e.a);
            o.insert(QStringLiteral("b"), e.b);
            a.append(o);
        }
        return a;
    };
    QJsonObject o;
    o.insert(QStringLiteral("format"), 1);
    o.insert(QStringLiteral("pages"), list(pages, true));
    o.insert(QStringLiteral("data_exchange"), list(dataExchange, true));
    o.insert(QStringLiteral("registers"), list(registers, false));
    o.insert(QStringLiteral("differences"), qint64(size()));
    return o;
}
