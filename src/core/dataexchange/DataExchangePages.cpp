/*
 * Bundles the IO Scanner model and the IOSSD model behind a private implementation, so the window
 * and the CLI drive both through one object. refresh loads both models from the image and marks
 * them as shown. apply writes only the IO Scanner side back, and only after such a refresh. toJson
 * snapshots the current state of both models for display: the tree, the editor boxes, the IOSSD
 * table, the usage map held by the scanner model, and control visibility.
 */
#include "dataexchange/DataExchangePages.h"

#include "dataexchange/IoScannerModel.h"
#include "dataexchange/IossdModel.h"
#include "dataexchange/UsageMap.h"
#include "service/WgError.h"
#include "service/ModuleTypes.h"

#include <QJsonArray>

struct DataExchangePages::Impl {
    IoScannerModel scanner;
    IossdModel iossd;
    // Once it is set by a refresh of a handled type, this flag is never cleared here.
    bool shown = false;   // the models hold an image only after a refresh
};

DataExchangePages::DataExchangePages() : d(std::make_unique<Impl>()) {}
DataExchangePages::~DataExchangePages() = default;

bool DataExchangePages::handles(ModuleType moduleType)
{
    // WG-46 shows the tabs but neither reads nor writes them.
    return hasDataExchange(moduleType);
}

void DataExchangePages::refresh(TDataw &image, ModuleType moduleType)
{
    if (!handles(moduleType))
        return;
    // IO Scanner first, then IOSSD; both read the same image.
    d->scanner.Refresh_IO_Scanner(image, moduleType);
    d->iossd.Refresh_IOSSD(image);
    d->shown = true;
}

bool DataExchangePages::apply(TDataw &image, ModuleType moduleType)
{
    m_lastError.clear();
    // An empty tree that never saw the image would switch the IO Scanner off.
    if (!handles(moduleType) || !d->shown)
        return true;
    // The IOSSD area follows its own edits at once (grd_IOSSDMouseLeave and the count change),
    // so the configuration apply leaves it alone.
    try {
        // The editor's descriptor is applied before the scanner writes the image. A WgError from
        // either call ends apply with its message kept in m_lastError.
        d->scanner.Apply_Descriptor();
        d->scanner.Apply_IO_Scanner(image);
    } catch (const WgError &e) {
        m_lastError = e.message();
        return false;
    }
    return true;
}

namespace {

// The tree is converted recursively, one JSON level per node level, with children in model order.
QJsonObject treeNode(const IoScannerNode &n)
{
    QJsonArray children;
    for (const auto &c : n.children)
        children.append(treeNode(*c));
    return {{QStringLiteral("caption"), n.caption}, {QStringLiteral("children"), children}};
}

QString colourName(UsageMap::Colour c)
{
    switch (c) {
    case UsageMap::Colour::Used: return QStringLiteral("used");
    case UsageMap::Colour::Collision: return QStringLiteral("collision");
    case UsageMap::Colour::Empty: break;
    }
    // Empty, and any value not named in the switch, are reported as "empty".
    return QStringLiteral("empty");
}

} // namespace

QJsonObject DataExchangePages::toJson() const
{
    const IoScannerModel &s = d->scanner;
    const IoScannerEditor &ed = s.editor();
    QJsonObject o;
    o[QStringLiteral("TV_IO_Scanner")] = treeNode(*s.root());
    o[QStringLiteral("edIONbrScanner_En")] = ed.scannerEn;
    o[QStringLiteral("edIONbrDescripts")] = ed.descripts;
    o[QStringLiteral("edIONbrRepeatOnErr")] = ed.repeatOnErr;
    o[QStringLiteral("edIONbrComment")] = ed.comment;

    const IossdModel &t = d->iossd;
    // Each IOSSD header box is stored as a top-level key named by headerName, next to the IO
    // Scanner boxes.
    for (int h = 0; h < IossdModel::HeaderCount; ++h)
        o[IossdModel::headerName(IossdModel::Header(h))] = t.header(IossdModel::Header(h));
    QJsonArray columns;
    for (int c = 0; c < IossdModel::ColumnCount; ++c)
        columns.append(IossdModel::columnCaption(IossdModel::Column(c)));
    QJsonArray rows;
    // Each row is an array of cell texts in column order, matching the "TV_IOSSD_columns"
    // captions.
    for (int r = 0; r < int(t.rows().size()); ++r) {
        QJsonArray cells;
        for (int c = 0; c < IossdModel::ColumnCount; ++c)
            cells.append(t.cellText(r, IossdModel::Column(c)));
        rows.append(cells);
    }
    o[QStringLiteral("TV_IOSSD_columns")] = columns;
    o[QStringLiteral("TV_IOSSD")] = rows;

    const UsageMap &m = s.usageMap();
    QJsonArray grid;
    for (int r = 0; r < int(m.rows().size()); ++r) {
        const UsageMap::Row &row = m.rows()[std::size_t(r)];
        QJsonArray cells;
        // Colour and hint are asked of the map by row and column index, while the text comes from
        // the row's own cells.
        for (int c = 0; c < UsageMap::kColumns; ++c)
            cells.append(QJsonObject{{QStringLiteral("column"), UsageMap::columnCaption(c)},
                                     {QStringLiteral("text"), row.cells[std::size_t(c)]},
                                     {QStringLiteral("colour"), colourName(m.cellColour(r, c))},
                                     {QStringLiteral("hint"), m.cellHint(r, c)}});
        // Each grid row carries its group number and address beside its cells.
        grid.append(QJsonObject{{QStringLiteral("№"), row.group},
                                {QStringLiteral("Адрес"), row.address},
                                {QStringLiteral("cells"), cells}});
    }
    o[QStringLiteral("edIOScannerStatisticView")] = grid;

    // Same shape as the other pages' state: one object per control.
    auto visible = [](bool v, const QString &caption = {}) {
        // The caption key appears only when a caption is given, so the tree entry carries just
        // "visible".
        QJsonObject st{{QStringLiteral("visible"), v}};
        if (!caption.isEmpty())
            st[QStringLiteral("caption")] = caption;
        return st;
    };
    const IoScannerModel::Page page = s.page();
    // Exactly one of the three editor pages is visible, picked by the scanner model's current
    // page; both IOSSD stop labels share one visibility.
    o[QStringLiteral("state")] = QJsonObject{
        {QStringLiteral("TV_IO_Scanner"), visible(s.treeVisible())},
        {QStringLiteral("TS_Tree_IOScanner"), visible(page == IoScannerModel::Page::Scanner, QStringLiteral("IO Scanner"))},
        {QStringLiteral("TS_Tree_Device"), visible(page == IoScannerModel::Page::Device, QStringLiteral("Устройство"))},
        {QStringLiteral("TS_Tree_Descriptor"), visible(page == IoScannerModel::Page::Descriptor, QStringLiteral("Дескриптор"))},
        {QStringLiteral("InfoStopIOSSD1"), visible(t.stopLabelsVisible(), IossdModel::kStopText1)},
        {QStringLiteral("InfoStopIOSSD2"), visible(t.stopLabelsVisible(), IossdModel::kStopText2)}};
    return o;
}

IoScannerModel &DataExchangePages::ioScanner() { return d->scanner; }
const IoScannerModel &DataExchangePages::ioScanner() const { return d->scanner; }
IossdModel &DataExchangePages::iossd() { return d->iossd; }
const IossdModel &DataExchangePages::iossd() const { return d->iossd; }
const UsageMap &DataExchangePages::usageMap() const { return d->scanner.usageMap(); }
