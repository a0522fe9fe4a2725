// show-config --json: the parameter pages with fixed English keys.
#include "ShowConfigJson.h"

#include "field/ControlLabels.h"
#include "pages/ConfigPages.h"
#include "dataexchange/DataExchangePages.h"
#include "dataexchange/IossdModel.h"

#include <QHash>
#include <QJsonArray>
#include <QRegularExpression>

namespace {

using Kind = PageControl::Kind;

// Both fields point at string literals or at static storage, so the table can keep them for the
// program's whole life.
struct ColumnName {
    const char *key;     // the row object's key
    const char *label;   // the grid's column caption
};

// Columns of the parameter grids by control name: the key a row is read by and the caption the
// grid shows.
const QHash<QString, ColumnName> &gridColumns()
{
    // Built once, on first use; a function-local static is initialized only once even with
    // concurrent callers. Several controls share a key such as "input" because each belongs to a
    // different grid, and row keys are read per grid.
    static const QHash<QString, ColumnName> table = [] {
        const char *log1_22 = "Минимальная длительность лог. \"1\", х0,22(2)мс";
        const char *log0_22 = "Минимальная длительность лог. \"0\",  х0,22(2)мс";
        const char *mode = "Режим работы";
        const char *powerOn = "Состояние выходов при включении питания";
        const char *safe = "Безопасное состояние выходов";
        const char *pulse = "Время срабатывания в импульс. режиме работы, х10мс";
        const char *filter = "Постоянная времени фильтра, мс";
        QHash<QString, ColumnName> t = {
            // WG-01
            {"cxGridColumn19", {"input", "№"}},
            {"cxGridColumn20", {"min_one_x0_222ms", log1_22}},
            {"cxGridColumn21", {"min_zero_x0_222ms", log0_22}},
            {"cxGridColumn22", {"frequency_time_constant_x512ms", "Пост. времени интегрирования частотомера, х512 mS"}},
            {"cxGridColumn23", {"latched_edge", "Настройка защелкиваемого фронта"}},
            // WG-03
            {"cxGridColumn24", {"output", "№"}},
            {"cxGridColumn25", {"mode", mode}},
            {"cxGridColumn26", {"power_on_state", powerOn}},
            {"cxGridColumn27", {"safe_state", safe}},
            {"cxGridColumn28", {"pulse_time_x10ms", pulse}},
            // WG-05
            {"cxGridColumn29", {"input", "№"}},
            {"cxGridColumn30", {"filter_time_constant_ms", filter}},
            // WG-Х inputs and outputs
            {"Num12", {"input", "№"}},
            {"MinLog1_22", {"min_one_x0_222ms", log1_22}},
            {"MinLog0_22", {"min_zero_x0_222ms", log0_22}},
            {"Num24", {"input_2", "№"}},
            {"MinLog1_10", {"min_one_x10ms", "Минимальная длительность лог. \"1\", х10мс"}},
            {"MinLog0_10", {"min_zero_x10ms", "Минимальная длительность лог. \"0\",  х10мс"}},
            {"cxGridColumn108", {"input", "№"}},
            {"cxGridColumn109", {"filter_time_constant_ms", filter}},
            {"cxGridColumn103", {"output", "№"}},
            {"cxGridColumn104", {"mode", mode}},
            {"cxGridColumn105", {"power_on_state", powerOn}},
            {"cxGridColumn106", {"safe_state", safe}},
            {"cxGridColumn107", {"pulse_time_x10ms", pulse}},
            // Extended retransmission
            {"TV_WG_43_ExtendedRet_RTUBegin", {"station", "RTU"}},
            {"TV_WG_43_ExtendedRet_RTUCount", {"length", "Длина"}},
        };
        static const char *const nodes[] = {"node_1", "node_2", "node_3", "node_4", "node_5", "node_6"};
        static const char *const nodeLabels[] = {"Узел 1", "Узел 2", "Узел 3", "Узел 4", "Узел 5", "Узел 6"};
        // Adds TV_WG_43_ExtendedRet_RTU1 to RTU6 as node_1 to node_6, with the matching labels.
        for (int k = 0; k < 6; ++k)
            t.insert(QStringLiteral("TV_WG_43_ExtendedRet_RTU%1").arg(k + 1), {nodes[k], nodeLabels[k]});
        // v.1 retransmission: twelve pairs of a station and its partner.
        static const QList<QByteArray> pairKeys = [] {
            // The list is static so its QByteArrays outlive the table. The table stores their
            // constData pointers, which would dangle if the list were a temporary.
            QList<QByteArray> keys;
            for (int p = 1; p <= 12; ++p)
                keys << "station_" + QByteArray::number(p) << "partner_" + QByteArray::number(p);
            return keys;
        }();
        // Even columns are stations and odd ones are partners. V_WG_43_RetColumn3 has c = 2 and
        // gets station_2 with label RTU; V_WG_43_RetColumn4 gets partner_2.
        for (int c = 0; c < 24; ++c)
            t.insert(QStringLiteral("V_WG_43_RetColumn%1").arg(c + 1),
                     {pairKeys[c].constData(), c % 2 == 0 ? "RTU" : "Пара"});
        return t;
    }();
    return table;
}

// IOSSD columns in their order.
const char *const kIossdKeys[IossdModel::ColumnCount] = {
    "number", "enabled", "port", "rtu", "data_type", "operation", "function", "count_hex", "slave_address_hex",
    "master_address_hex", "timeout_chars", "zero_on_failure", "log", "ksb_server"};

const char *kindName(Kind k)
{
    switch (k) {
    case Kind::Edit: return "edit";
    case Kind::List: return "list";
    case Kind::Check: return "check";
    case Kind::Readout: return "readout";
    case Kind::Label: return "label";
    case Kind::Group: return "group";
    case Kind::View: return "view";
    // Page, and any value outside the listed kinds, falls through to "page".
    case Kind::Page: break;
    }
    return "page";
}

// A decimal number where the text is one, nothing for an empty box, otherwise the text.
QJsonValue numberOrText(const QString &text)
{
    // At most 15 digits keeps every match inside a double's exact integer range, so the JSON
    // number equals the text's value. A decimal point, a plus sign or more digits keep the value
    // as text.
    static const QRegularExpression decimal(QStringLiteral("^-?[0-9]{1,15}$"));
    if (text.isEmpty())
        return QJsonValue(QJsonValue::Null);
    // Leading zeros are lost: "007" becomes 7.
    if (decimal.match(text).hasMatch())
        return text.toLongLong();
    return text;
}

QJsonObject controlJson(const QString &name, const PageControl &c)
{
    // Every control object carries the same keys; only what goes into value depends on the kind.
    QJsonObject o{{"control", name}, {"label", ControlLabel(name)}, {"kind", kindName(c.kind)}};
    switch (c.kind) {
    case Kind::Edit: o["value"] = numberOrText(c.text); break;
    case Kind::List:
        // A negative index means nothing is selected, and it becomes null.
        o["value"] = c.index < 0 ? QJsonValue(QJsonValue::Null) : QJsonValue(c.index);
        o["items"] = QJsonArray::fromStringList(c.items);
        break;
    case Kind::Check: o["value"] = c.checked; break;
    default: o["value"] = QJsonValue(QJsonValue::Null); break;
    }
    // For a check, text mirrors its state as "1" or "0", so every kind has a string form.
    o["text"] = c.kind == Kind::Check ? QJsonValue(c.checked ? QStringLiteral("1") : QStringLiteral("0"))
                                      : QJsonValue(c.text);
    o["enabled"] = c.enabled;
    o["visible"] = c.visible;
    return o;
}

QJsonObject gridJson(const QString &name, const PageGrid &g)
{
    QJsonArray columns;
    QStringList keys;
    // A column missing from gridColumns keeps its control name as key and takes ControlLabel as
    // its caption. keys is filled in column order so the rows below can be keyed by column index.
    for (const QString &col : g.columns()) {
        const auto it = gridColumns().constFind(col);
        const QString key = it != gridColumns().cend() ? QString::fromUtf8(it->key) : col;
        const QString label = it != gridColumns().cend() ? QString::fromUtf8(it->label) : ControlLabel(col);
        keys << key;
        columns.append(QJsonObject{{"key", key}, {"control", col}, {"label", label}});
    }
    QJsonArray rows;
    for (int r = 0; r < g.rowCount(); ++r) {
        QJsonObject row;
        // Cells are stored under the column's key, not its control name.
        for (int c = 0; c < g.columnCount(); ++c)
            row[keys[c]] = g.cell(r, c);
        rows.append(row);
    }
    return {{"control", name}, {"label", ControlLabel(name)}, {"columns", columns}, {"rows", rows}};
}

QJsonObject pageJson(const QString &page, const QString &caption, bool visible, const QJsonArray &controls,
                     const QJsonArray &grids = {})
{
    // grids defaults to empty, so pages without grids still carry the key.
    return {{"page", page}, {"caption", caption}, {"visible", visible}, {"controls", controls}, {"grids", grids}};
}

QJsonObject exchangeControl(const QString &name, const char *kind, const QJsonValue &value, const QString &text,
                            bool visible = true)
{
    // Exchange controls are always reported as enabled; only their visibility comes from the
    // caller.
    return {{"control", name}, {"label", ControlLabel(name)}, {"kind", kind}, {"value", value}, {"text", text},
            {"enabled", true}, {"visible", visible}};
}

bool visibleIn(const QJsonObject &state, const char *name)
{
    // A name missing from state, or lacking a visible flag, counts as hidden.
    return state.value(QLatin1String(name)).toObject().value(QStringLiteral("visible")).toBool();
}

// The IO Scanner tab (tree, usage map, the three editor pages beside the tree) and the IOSSD tab.
void appendExchangePages(QJsonArray &pages, const DataExchangePages &exchange)
{
    // Everything is read back from the exchange's own JSON; state holds captions and visibility by
    // control name.
    const QJsonObject ex = exchange.toJson();
    const QJsonObject state = ex.value(QStringLiteral("state")).toObject();

    QJsonArray usage;
    // Rows of the statistic view are re-keyed to the fixed names group, address and cells.
    for (const QJsonValue &v : ex.value(QStringLiteral("edIOScannerStatisticView")).toArray()) {
        const QJsonObject row = v.toObject();
        usage.append(QJsonObject{{"group", row.value(QStringLiteral("№"))},
                                 {"address", row.value(QStringLiteral("Адрес"))},
                                 {"cells", row.value(QStringLiteral("cells"))}});
    }
    // The tree's caption, taken from its JSON, doubles as the control's text.
    const QJsonValue tree = ex.value(QStringLiteral("TV_IO_Scanner"));
    pages.append(pageJson(QStringLiteral("TS_Cfg_IO_Scanner"), QStringLiteral("IO Scanner"), true,
                          {exchangeControl(QStringLiteral("TV_IO_Scanner"), "tree", tree,
                                           tree.toObject().value(QStringLiteral("caption")).toString(),
                                           visibleIn(state, "TV_IO_Scanner")),
                           exchangeControl(QStringLiteral("edIOScannerStatisticView"), "usage_map", usage, {})}));

    const bool scannerOn = ex.value(QStringLiteral("edIONbrScanner_En")).toBool();
    QJsonArray editor{exchangeControl(QStringLiteral("edIONbrScanner_En"), "check", scannerOn,
                                      scannerOn ? QStringLiteral("1") : QStringLiteral("0"))};
    // The comment stays text even when it looks like a number; the two count fields go through
    // numberOrText.
    for (const char *name : {"edIONbrDescripts", "edIONbrRepeatOnErr", "edIONbrComment"}) {
        const QString text = ex.value(QLatin1String(name)).toString();
        editor.append(exchangeControl(QLatin1String(name), "edit",
                                      name == std::string_view("edIONbrComment") ? QJsonValue(text) : numberOrText(text),
                                      text));
    }
    // The three editor pages take their caption and visibility from state. Only TS_Tree_IOScanner
    // carries the editor controls; the other two are listed empty.
    for (const char *page : {"TS_Tree_IOScanner", "TS_Tree_Device", "TS_Tree_Descriptor"}) {
        const QJsonObject s = state.value(QLatin1String(page)).toObject();
        pages.append(pageJson(QLatin1String(page), s.value(QStringLiteral("caption")).toString(),
                              s.value(QStringLiteral("visible")).toBool(),
                              page == std::string_view("TS_Tree_IOScanner") ? editor : QJsonArray{}));
    }

    const IossdModel &t = exchange.iossd();
    QJsonArray iossd;
    // Header fields come first, then the two stop notices as labels whose caption and visibility
    // come from state.
    for (int h = 0; h < IossdModel::HeaderCount; ++h) {
        const QString text = t.header(IossdModel::Header(h));
        iossd.append(exchangeControl(IossdModel::headerName(IossdModel::Header(h)), "edit", numberOrText(text), text));
    }
    for (const char *name : {"InfoStopIOSSD1", "InfoStopIOSSD2"}) {
        const QJsonObject s = state.value(QLatin1String(name)).toObject();
        iossd.append(exchangeControl(QLatin1String(name), "label", QJsonValue(QJsonValue::Null),
                                     s.value(QStringLiteral("caption")).toString(), s.value(QStringLiteral("visible")).toBool()));
    }
    QJsonArray columns;
    // kIossdKeys is indexed by the same Column value as the model, so its order must follow
    // IossdModel::Column.
    for (int c = 0; c < IossdModel::ColumnCount; ++c)
        columns.append(QJsonObject{{"key", kIossdKeys[c]},
                                   {"control", QLatin1String(IossdModel::columnName(IossdModel::Column(c)))},
                                   {"label", IossdModel::columnCaption(IossdModel::Column(c))}});
    QJsonArray rows;
    // Cells are the model's display text and are not turned into numbers.
    for (int r = 0; r < int(t.rows().size()); ++r) {
        QJsonObject row;
        for (int c = 0; c < IossdModel::ColumnCount; ++c)
            row[QLatin1String(kIossdKeys[c])] = t.cellText(r, IossdModel::Column(c));
        rows.append(row);
    }
    const QJsonObject grid{{"control", "TV_IOSSD"}, {"label", ControlLabel(QStringLiteral("TV_IOSSD"))},
                           {"columns", columns}, {"rows", rows}};
    // Pages appended, in order: IO Scanner, the three tree pages, then IOSSD.
    pages.append(pageJson(QStringLiteral("tsIOSSD"), QStringLiteral("IOSSD"), true, iossd, {grid}));
}

} // namespace

QJsonObject showConfigJson(const ConfigPages &pages, const DataExchangePages *exchange, ModuleType type,
                           const QString &appName)
{
    // The window's order for the pages it shows, then the hidden ones.
    QStringList order = pages.visiblePages();
    // Page controls that are not among the visible pages follow, in the order pages.controls()
    // yields them.
    for (const auto &[name, c] : pages.controls())
        if (c.kind == Kind::Page && !order.contains(name))
            order << name;

    QJsonArray out;
    for (const QString &page : order) {
        const PageControl &p = pages.control(page);
        QJsonArray controls;
        QJsonArray grids;
        // Hidden pages are listed with their caption and visibility, but with no controls or
        // grids.
        if (p.visible) {
            for (const auto &[name, c] : pages.controls())
                if (c.kind != Kind::Page && c.page == page)
                    controls.append(controlJson(name, c));
            for (const auto &[name, g] : pages.grids())
                if (g.page() == page)
                    grids.append(gridJson(name, g));
        }
        out.append(pageJson(page, p.text, p.visible, controls, grids));
    }
    // Exchange pages are added only for a controller type, and only when exchange data was passed
    // in.
    if (exchange && isController(type))
        appendExchangePages(out, *exchange);

    // An undefined type and an empty application name become null rather than placeholder text.
    return {{"format", 1},
            {"module_type", type == ModuleType::Undefined ? QJsonValue(QJsonValue::Null)
                                                          : QJsonValue(ModuleInfo(type).selectorText)},
            {"user_application_name", appName.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(appName)},
            {"pages", out}};
}
