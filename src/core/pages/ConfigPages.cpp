/*
 * Keeps every configuration control in one PageStore and moves values between the controls and a
 * register image. The constructor creates the system page and the ten parameter pages, all hidden,
 * and then builds each block's controls. RefreshControls shows the pages of a module type and
 * fills them from the image: the system bus first, then the type's blocks and, when present, the
 * data-exchange pages in an order fixed per type. Apply_Cfg writes the controls back and saves a
 * template on success. enter, select, check and enterCell take user edits and run the per-control
 * rules from inputrules, and toJson exports the visible pages for scripts.
 */
#include "pages/ConfigPages.h"

#include "config/ImageRanges.h"
#include "config/Templates.h"
#include "pages/ComPortPage.h"
#include "dataexchange/DataExchangePages.h"
#include "pages/InputRules.h"
#include "pages/IoModulePages.h"
#include "pages/PageValues.h"
#include "pages/PvxIoPage.h"
#include "pages/RadioModemPage.h"
#include "pages/Retransmission.h"
#include "pages/SystemBusPage.h"
#include "pages/Wg41Page.h"
#include "pages/Wg42Page.h"
#include "pages/Wg43Page.h"
#include "service/Log.h"
#include "service/WgError.h"
#include "service/ModuleTypes.h"

#include <QJsonArray>

#include <exception>

using Kind = PageControl::Kind;

namespace {

// Index i must match captions[i] in the constructor. visiblePages also lists the pages in this
// order.
const QStringList kParamPages = {
    QStringLiteral("cxTS_Cfg_01"), QStringLiteral("cxTS_Cfg_03"), QStringLiteral("cxTS_Cfg_05"),
    QStringLiteral("cxTS_Cfg_41"), QStringLiteral("cxTS_Cfg_42"), QStringLiteral("cxTS_Cfg_43"),
    QStringLiteral("cxTS_Cfg_PVX_DI"), QStringLiteral("cxTS_Cfg_PVX_AI"), QStringLiteral("cxTS_Cfg_PVX_DO"),
    QStringLiteral("cxTS_Cfg_PVX")};

// A page block: its refresher (image -> controls) and applier (controls -> image).
struct PageBlock {
    void (*refresh)(PageStore &, TDataw &);
    // Non-capturing lambdas convert to this pointer type; the table entries below use that to fit
    // their appliers.
    void (*apply)(PageStore &, TDataw &);
};
const PageBlock kWg01{iomodules::refresh01, [](PageStore &s, TDataw &i) { iomodules::apply01(s, i); }};
const PageBlock kWg03{iomodules::refresh03, [](PageStore &s, TDataw &i) { iomodules::apply03(s, i); }};
const PageBlock kWg05{iomodules::refresh05, [](PageStore &s, TDataw &i) { iomodules::apply05(s, i); }};
const PageBlock kWg41{wg41::refresh, [](PageStore &s, TDataw &i) { wg41::apply(s, i); }};
const PageBlock kWg42{wg42::refresh, [](PageStore &s, TDataw &i) { wg42::apply(s, i); }};
const PageBlock kWg43{wg43::refresh, wg43::apply};
const PageBlock kPvx{pvx::refresh, [](PageStore &s, TDataw &i) { pvx::apply(s, i); }};

// The blocks of each module type, in the order they run (the system bus runs first for every type).
std::vector<PageBlock> blocksOf(ModuleType moduleType)
{
    switch (moduleType) {
    case ModuleType::WG01: return {kWg01};
    case ModuleType::WG03: return {kWg03};
    case ModuleType::WG05: return {kWg05};
    case ModuleType::WG41: return {kWg41};
    case ModuleType::WG42: return {kWg42};
    case ModuleType::WG43: return {kWg43};
    // The combined types run their base module's block first and the PV-X block after it.
    case ModuleType::WGXU: return {kWg41, kPvx};
    case ModuleType::WGXR: return {kWg43, kPvx};
    default: return {};
    }
}

} // namespace

ConfigPages::ConfigPages()
{
    // This is the default template saver. Apply_Cfg checks for null, so clearing it turns template
    // saving off.
    templateSave = [](std::optional<ModuleType> type, const QString &app, const TDataw &image) {
        SaveTemplate(type, app, image);
    };

    m_store.addControl("TS_System", Kind::Page, "TS_System");
    control("TS_System").text = QStringLiteral("Системная шина");
    const QStringList captions = {"WG-01", "WG-03", "WG-05", "WG-41", "WG-42", "WG-43", "DI", "AI", "DO", "PV-X"};
    for (int i = 0; i < kParamPages.size(); ++i) {
        m_store.addControl(kParamPages[i], Kind::Page, kParamPages[i]);
        control(kParamPages[i]).text = captions[i];
        control(kParamPages[i]).visible = false;
    }
    systembus::build(m_store);
    comport::build(m_store, "cxTS_Cfg_41");
    radiomodem::build(m_store, "cxTS_Cfg_43");
    retrans::build(m_store, "cxTS_Cfg_43");
    iomodules::build(m_store);
    wg42::build(m_store);
    pvx::build(m_store);
}

void ConfigPages::setModuleType(ModuleType moduleType)
{
    m_store.moduleType = moduleType;
    // The radio modem page's rules depend on the type, so they are re-run whenever it changes.
    radiomodem::typeChanged(m_store);
}

void ConfigPages::moduleTypeChosen() { radiomodem::typeChanged(m_store); }

QString ConfigPages::enter(const QString &name, const QString &text)
{
    PageControl &c = control(name);
    const inputrules::ControlRule *rule = inputrules::control(name);
    // A negative refuseAbove means there is no upper check. Text that does not parse as a number
    // skips this check and goes straight to validation.
    if (rule && rule->refuseAbove >= 0) {
        bool ok = false;
        if (const qint64 v = text.trimmed().toLongLong(&ok); ok && v > rule->refuseAbove) {
            // An IP octet of 300 would be stored as its low byte, 44: nothing is stored.
            if (warning)
                warning(QStringLiteral("Значение %1 вне диапазона 0..%2: не принято").arg(text.trimmed()).arg(rule->refuseAbove));
            return c.text;
        }
    }
    // The stored text is the validated one. The change rule fires only for edit boxes, and select
    // and check do the same for their own kinds.
    c.text = rule && rule->validate ? rule->validate(text) : text;
    if (rule && rule->changed && c.kind == Kind::Edit)
        rule->changed(m_store);
    return c.text;
}

void ConfigPages::select(const QString &name, int index)
{
    PageControl &c = control(name);
    c.setIndex(index);
    const inputrules::ControlRule *rule = inputrules::control(name);
    if (rule && rule->changed && c.kind == Kind::List)
        rule->changed(m_store);
}

void ConfigPages::check(const QString &name, bool on)
{
    PageControl &c = control(name);
    c.checked = on;
    const inputrules::ControlRule *rule = inputrules::control(name);
    if (rule && rule->changed && c.kind == Kind::Check)
        rule->changed(m_store);
}

QString ConfigPages::enterCell(TDataw &image, const QString &gridName, int row, int column, const QString &text)
{
    PageGrid &g = grid(gridName);
    // The column name is looked up by index, and an out-of-range column gives an empty name. A
    // rule with `entered` takes over storing the cell completely.
    const inputrules::CellRule *rule = inputrules::cell(gridName, g.columns().value(column));
    if (rule && rule->entered)
        rule->entered(m_store, image, row, column, text, warning);
    else
        g.setCell(row, column, rule && rule->validate ? rule->validate(text) : text);
    return g.cell(row, column);
}

QStringList ConfigPages::pagesOf(ModuleType moduleType)
{
    switch (moduleType) {
    case ModuleType::WG01: return {"cxTS_Cfg_01"};
    case ModuleType::WG03: return {"cxTS_Cfg_03"};
    case ModuleType::WG05: return {"cxTS_Cfg_05"};
    case ModuleType::WG41: return {"cxTS_Cfg_41"};
    case ModuleType::WG42: return {"cxTS_Cfg_42"};
    case ModuleType::WG43: return {"cxTS_Cfg_43"};
    // cxTS_Cfg_PVX is never listed for any type, so RefreshControls always hides it.
    case ModuleType::WGXU: return {"cxTS_Cfg_41", "cxTS_Cfg_PVX_DI", "cxTS_Cfg_PVX_AI", "cxTS_Cfg_PVX_DO"};
    case ModuleType::WGXR: return {"cxTS_Cfg_43", "cxTS_Cfg_PVX_DI", "cxTS_Cfg_PVX_AI", "cxTS_Cfg_PVX_DO"};
    default: return {};
    }
}

QStringList ConfigPages::visiblePages() const
{
    QStringList pages;
    if (control("TS_System").visible)
        pages << QStringLiteral("TS_System");
    for (const QString &p : kParamPages)
        if (control(p).visible)
            pages << p;
    return pages;
}

bool ConfigPages::RefreshControls(TDataw &image, ModuleType moduleType, const QString &)
{
    setModuleType(moduleType);
    const QStringList shown = pagesOf(moduleType);
    // Every parameter page outside the type's list is hidden. TS_System is left as it is.
    for (const QString &p : kParamPages)
        m_store.setVisible(p, shown.contains(p));
    // A caption changes only for the types that name it; otherwise the last one stays.
    if (moduleType == ModuleType::WG41)
        m_store.setText("cxTS_Cfg_41", "WG-41");
    else if (moduleType == ModuleType::WGXU)
        m_store.setText("cxTS_Cfg_41", QStringLiteral("WG-Х.U"));
    if (moduleType == ModuleType::WG43)
        m_store.setText("cxTS_Cfg_43", "WG-43");
    else if (moduleType == ModuleType::WGXR)
        m_store.setText("cxTS_Cfg_43", QStringLiteral("WG-Х.R"));

    // Failures are logged, not rethrown. Update_diap_cfg runs even after a failure.
    bool ok = true;
    try {
        systembus::refresh(m_store, image);
        // m_exchange may be null; then no data-exchange pages take part.
        const bool exchange = m_exchange && hasDataExchange(moduleType);
        // The IO Scanner goes first on WG-Х.R only, after the parameter pages on the others.
        const bool exchangeFirst = moduleType == ModuleType::WGXR;
        if (exchange && exchangeFirst)
            m_exchange->refresh(image, moduleType);
        for (const PageBlock &block : blocksOf(moduleType))
            block.refresh(m_store, image);
        if (exchange && !exchangeFirst)
            m_exchange->refresh(image, moduleType);
    } catch (const WgError &e) {
        logError(e.message(), QStringLiteral("TfrmMain.RefreshControls"));
        ok = false;
    } catch (const std::exception &e) {
        logError(QString::fromLocal8Bit(e.what()), QStringLiteral("TfrmMain.RefreshControls"));
        ok = false;
    }
    Update_diap_cfg(image);
    return ok;
}

bool ConfigPages::Apply_Cfg(TDataw &image, std::optional<ModuleType> identity, const QString &appName)
{
    // Without an identity the type is Undefined. blocksOf then returns nothing, so only the system
    // bus and nothing type-specific is written.
    const ModuleType moduleType = identity.value_or(ModuleType::Undefined);
    const ModuleType savedType = m_store.moduleType;
    // The previous type is put back after the try block, so a write under another identity does
    // not change what the pages show.
    m_store.moduleType = moduleType;   // the appliers follow the identity they write under
    bool ok = true;
    try {
        systembus::apply(m_store, image);
        // The controllers' data-exchange tables go before their parameter pages.
        if (hasDataExchange(moduleType) && m_exchange && !m_exchange->apply(image, moduleType))
            throw WgError(m_exchange->lastError());
        for (const PageBlock &block : blocksOf(moduleType))
            block.apply(m_store, image);
    } catch (const WgError &e) {
        logError(e.message(), QStringLiteral("TfrmMain.Apply_Cfg"));
        ok = false;
    } catch (const std::exception &e) {
        logError(QString::fromLocal8Bit(e.what()), QStringLiteral("TfrmMain.Apply_Cfg"));
        ok = false;
    }
    m_store.moduleType = savedType;
    // A template is saved only after a write with no error, a non-empty image and a saver set.
    if (ok && !image.empty() && templateSave)
        templateSave(identity, appName, image);
    return ok;
}

void ConfigPages::applyDataExchange(TDataw &image, ModuleType moduleType)
{
    // Unlike Apply_Cfg, this gates on DataExchangePages::handles and only logs a failure; it still
    // reports nothing back.
    if (m_exchange && DataExchangePages::handles(moduleType) && !m_exchange->apply(image, moduleType))
        logError(m_exchange->lastError(), QStringLiteral("TfrmMain.actReadCfg_FromFileExecute"));
}

QJsonObject ConfigPages::toJson() const
{
    const QStringList pages = visiblePages();
    QJsonObject out;
    QJsonObject state;
    // Page entries always go into state with their visibility and caption. Other controls appear
    // only when their page is visible. Edits, readouts and lists export their text, checks their
    // flag, and views put their text into state under "view".
    for (const auto &[name, c] : m_store.controls()) {
        if (c.kind == Kind::Page) {
            state[name] = QJsonObject{{"visible", c.visible}, {"caption", c.text}};
            continue;
        }
        if (!pages.contains(c.page))
            continue;
        QJsonObject s{{"enabled", c.enabled}, {"visible", c.visible}};
        switch (c.kind) {
        case Kind::Edit:
        case Kind::Readout:
        case Kind::List: out[name] = c.text; break;
        case Kind::Check: out[name] = c.checked; break;
        case Kind::View: s["view"] = c.text; break;
        default: break;
        }
        state[name] = s;
    }
    for (const auto &[name, g] : m_store.grids())
        if (pages.contains(g.page()))
            out[name] = g.toJson();
    // The exchange's "state" entries are merged into the common state; every other key goes to the
    // top level and replaces a control of the same name.
    if (m_exchange && isController(m_store.moduleType)) {
        const QJsonObject ex = m_exchange->toJson();
        for (auto it = ex.begin(); it != ex.end(); ++it) {
            if (it.key() == QLatin1String("state")) {
                const QJsonObject es = it.value().toObject();
                for (auto s = es.begin(); s != es.end(); ++s)
                    state[s.key()] = s.value();
            } else {
                out[it.key()] = it.value();
            }
        }
    }
    out["state"] = state;
    return out;
}

// ---- the retransmission tables ---------------------------------------------------------------

QString ConfigPages::partnerOf(int station) const { return retrans::partnerOf(m_store, station); }
// The same warning callback is passed on, so refusals from the retransmission tables reach the
// user the same way as those from enter.
bool ConfigPages::confirmPartner(int station, const QString &entry)
{
    return retrans::confirmPartner(m_store, station, entry, warning);
}
void ConfigPages::resetPartners() { retrans::resetPartners(m_store); }
void ConfigPages::confirmRouteNode(int row, int node, const QString &entry)
{
    retrans::confirmNode(m_store, row, node, entry, warning);
}
void ConfigPages::packRoutes() { retrans::packRoutes(m_store); }
