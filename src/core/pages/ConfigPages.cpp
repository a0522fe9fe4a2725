#include "pages/ConfigPages.h"

#include "config/ImageRanges.h"
#include "config/Templates.h"
#include "pages/ComPortPage.h"
#include "pages/DataExchangePages.h"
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

#include <QJsonArray>

#include <exception>

using Kind = PageControl::Kind;

namespace {

const QStringList kParamPages = {
    QStringLiteral("cxTS_Cfg_01"), QStringLiteral("cxTS_Cfg_03"), QStringLiteral("cxTS_Cfg_05"),
    QStringLiteral("cxTS_Cfg_41"), QStringLiteral("cxTS_Cfg_42"), QStringLiteral("cxTS_Cfg_43"),
    QStringLiteral("cxTS_Cfg_PVX_DI"), QStringLiteral("cxTS_Cfg_PVX_AI"), QStringLiteral("cxTS_Cfg_PVX_DO"),
    QStringLiteral("cxTS_Cfg_PVX")};

// ---- what operator input runs, by control name ---------------------------------------------
// An entry's validator (clamp or padding) runs on text typed into an edit; its change handler
// runs after the control's own kind of input (text, list choice, check box).

using Validator = QString (*)(const QString &entry);
using Handler = void (ConfigPages::*)();

struct ControlRule {
    Validator validate = nullptr;
    Handler changed = nullptr;
};

QString padTo2(const QString &entry) { return pagevalues::padZeros(entry, 2); }

const std::map<QString, ControlRule> &controlRules()
{
    using P = ConfigPages;
    const Validator to255 = PropertiesValidate_255;
    const Validator to65535 = PropertiesValidate_65535;
    const Validator to655350 = edCfg_WDT_PeriodPropertiesValidate;
    static const std::map<QString, ControlRule> rules = {
        // system page and system bus
        {"edCfg_PowerTimeout", {edCfg_PowerTimeoutPropertiesValidate}},
        {"edCfg_WDT_Period", {to655350}},
        {"edCfg_ZEBUS_Protocol", {nullptr, &P::edCfg_ZEBUS_ProtocolPropertiesChange}},
        {"edCfg_ZEBUS_com_baudrate", {nullptr, &P::actCfg_ZEBUS_ChangeExecute}},
        {"edCfg_ZEBUS_tnp", {to655350}},
        {"edCfg_ZEBUS_RTU", {padTo2}},
        {"edCfg_ZEBUS_gate_from", {to255}},
        {"edCfg_ZEBUS_gate_to", {to255}},
        {"edCfg_ZEBUS_trm", {to65535, &P::actCfg_ZEBUS_ChangeExecute}},
        {"edCfg_ZEBUS_mm_RTU", {to255}},
        {"edCfg_ZEBUS_mm_count", {to255}},
        {"edCfg_ZEBUS_mm_width", {to65535}},
        {"edCfg_ZEBUS_com_preRTS", {to65535, &P::actCfg_ZEBUS_ChangeExecute}},
        {"edCfg_ZEBUS_com_udRTS", {to65535, &P::actCfg_ZEBUS_ChangeExecute}},
        // COM port
        {"edCfg_COM_Protocol", {nullptr, &P::edCfg_COM_ProtocolPropertiesChange}},
        {"edCfg_COM_Dis_Retrans", {nullptr, &P::edCfg_COM_Dis_RetransPropertiesChange}},
        {"edCfg_COM_tnp", {to655350}},
        {"edCfg_COM_RTU", {padTo2}},
        {"edCfg_COM_gate_from", {to255}},
        {"edCfg_COM_gate_to", {to255}},
        {"edCfg_COM_trm", {to65535}},
        {"edCfg_COM_mm_RTU", {to255}},
        {"edCfg_COM_mm_count", {to255}},
        {"edCfg_COM_mm_width", {to65535}},
        {"edCfg_COM_com_preRTS", {to65535}},
        {"edCfg_COM_com_udRTS", {to65535}},
        // WG-42
        {"edCfg_42_tnp", {to655350}},
        {"edCfg_42_Unit_ID", {padTo2}},
        {"edCfg_42_IP_Addr_0", {padTo2}},
        {"edCfg_42_IP_Addr_1", {padTo2}},
        {"edCfg_42_IP_Addr_2", {padTo2}},
        {"edCfg_42_IP_Addr_3", {padTo2}},
        // radio modem
        {"edCfg_RM_Protocol", {nullptr, &P::edCfg_RM_ProtocolPropertiesChange}},
        {"edCfg_RM_baudrate", {nullptr, &P::edCfg_RM_baudratePropertiesChange}},
        {"edCfg_RM_tnp", {to655350}},
        {"edCfg_RM_RTU", {padTo2}},
        {"edCfg_RM_gate_from", {to255}},
        {"edCfg_RM_gate_to", {to255}},
        {"edCfg_RM_trm", {to65535, &P::edCfg_RM_trm_PropertiesChange}},
        {"edCfg_RM_Pre_Carrier", {to65535, &P::edCfg_RM_Pre_Carrier_PropertiesChange}},
        {"edCfg_RM_RX_Level", {to255, &P::edCfg_RM_RX_LevelPropertiesChange}},
        {"edCfg_RM_TX_Level", {to255, &P::edCfg_RM_TX_LevelPropertiesChange}},
        {"edCfg_RModem_HWCD_Delay_Time", {to255, &P::edCfg_RModem_HWCD_Delay_Time_PropertiesChange}},
        {"edCfg_RModem_SoftCD_Nbr_Symb", {to255}},
        {"edCfg_RM_CD_used", {nullptr, &P::edCfg_RM_CD_usedPropertiesChange}},
        {"edCfg_RM_Dis_Retrans", {nullptr, &P::edCfg_RM_Dis_RetransPropertiesChange}},
        {"edCfg_RM_ExtendedRetON", {nullptr, &P::edCfg_RM_Dis_RetransPropertiesChange}},
    };
    return rules;
}

const ControlRule *controlRule(const QString &name)
{
    const auto &rules = controlRules();
    const auto it = rules.find(name);
    return it == rules.end() ? nullptr : &it->second;
}

// ---- what a grid cell entry runs, by column name (or by grid, for all its columns) ----------
// A cell with an event handler leaves the cell to it; any other cell keeps the validated text.

using CellEvent = void (*)(ConfigPages &pages, TDataw &image, int row, int column, const QString &text);

struct CellRule {
    Validator validate = nullptr;
    CellEvent entered = nullptr;
};

const std::map<QString, CellRule> &cellRules()
{
    static const std::map<QString, CellRule> rules = {
        // WG-01 and WG-03 filters and pulse widths
        {"cxGridColumn20", {PropertiesValidate_65535}},
        {"cxGridColumn21", {PropertiesValidate_65535}},
        {"cxGridColumn22", {PropertiesValidate_255}},
        {"cxGridColumn28", {PropertiesValidate_65535}},
        // WG-05 and WG-Х AI filter choices reach the image at once
        {"cxGridColumn30", {nullptr, [](ConfigPages &p, TDataw &image, int row, int, const QString &text) {
             p.cxGridColumn30PropertiesValidate(image, row, text);
         }}},
        {"cxGridColumn109", {nullptr, [](ConfigPages &p, TDataw &image, int row, int, const QString &text) {
             p.cxGridColumn109PropertiesValidate(image, row, text);
         }}},
        // WG-Х DI filters and DO pulse widths
        {"MinLog1_22", {PropertiesValidate_65535}},
        {"MinLog0_22", {PropertiesValidate_65535}},
        {"MinLog1_10", {PropertiesValidate_65535}},
        {"MinLog0_10", {PropertiesValidate_65535}},
        {"cxGridColumn107", {PropertiesValidate_65535}},
        // retransmission: partner cells pair up; station numbers stay
        {"TV_WG_43_Ret", {nullptr, [](ConfigPages &p, TDataw &, int row, int column, const QString &text) {
             if (column % 2 == 1)
                 p.V_WG_43_RetColumn2PropertiesValidate(row + 26 * (column / 2), text);
         }}},
        // node cells recount the route; the row's number and "Длина" stay
        {"TV_WG_43_ExtendedRet", {nullptr, [](ConfigPages &p, TDataw &, int row, int column, const QString &text) {
             if (column >= 2)
                 p.TV_WG_43_ExtendedRet_RTU1PropertiesValidate(row, column - 1, text);
         }}},
    };
    return rules;
}

const CellRule *cellRule(const QString &gridName, const QString &column)
{
    const auto &rules = cellRules();
    auto it = rules.find(column);
    if (it == rules.end())
        it = rules.find(gridName);
    return it == rules.end() ? nullptr : &it->second;
}

} // namespace

ConfigPages::ConfigPages()
{
    templateSave = [](int type, const QString &app, const TDataw &image) { SaveTemplate(type, app, image); };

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

void ConfigPages::setModuleType(int moduleType)
{
    m_store.moduleType = moduleType;
    radiomodem::typeChanged(m_store);
}

QString ConfigPages::enter(const QString &name, const QString &text)
{
    PageControl &c = control(name);
    const ControlRule *rule = controlRule(name);
    c.text = rule && rule->validate ? rule->validate(text) : text;
    if (rule && rule->changed && c.kind == Kind::Edit)
        (this->*rule->changed)();
    return c.text;
}

void ConfigPages::select(const QString &name, int index)
{
    PageControl &c = control(name);
    c.setIndex(index);
    const ControlRule *rule = controlRule(name);
    if (rule && rule->changed && c.kind == Kind::List)
        (this->*rule->changed)();
}

void ConfigPages::check(const QString &name, bool on)
{
    PageControl &c = control(name);
    c.checked = on;
    const ControlRule *rule = controlRule(name);
    if (rule && rule->changed && c.kind == Kind::Check)
        (this->*rule->changed)();
}

QString ConfigPages::enterCell(TDataw &image, const QString &gridName, int row, int column, const QString &text)
{
    PageGrid &g = grid(gridName);
    const CellRule *rule = cellRule(gridName, g.columns().value(column));
    if (rule && rule->entered)
        rule->entered(*this, image, row, column, text);
    else
        g.setCell(row, column, rule && rule->validate ? rule->validate(text) : text);
    return g.cell(row, column);
}

QStringList ConfigPages::pagesOf(int moduleType)
{
    switch (moduleType) {
    case 0: return {"cxTS_Cfg_01"};
    case 1: return {"cxTS_Cfg_03"};
    case 2: return {"cxTS_Cfg_05"};
    case 3: return {"cxTS_Cfg_41"};
    case 4: return {"cxTS_Cfg_42"};
    case 5: return {"cxTS_Cfg_43"};
    case 7: return {"cxTS_Cfg_41", "cxTS_Cfg_PVX_DI", "cxTS_Cfg_PVX_AI", "cxTS_Cfg_PVX_DO"};
    case 8: return {"cxTS_Cfg_43", "cxTS_Cfg_PVX_DI", "cxTS_Cfg_PVX_AI", "cxTS_Cfg_PVX_DO"};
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

bool ConfigPages::RefreshControls(TDataw &image, int moduleType, const QString &)
{
    setModuleType(moduleType);
    const QStringList shown = pagesOf(moduleType);
    for (const QString &p : kParamPages)
        m_store.setVisible(p, shown.contains(p));
    // A caption changes only for the types that name it; otherwise the last one stays.
    if (moduleType == 3)
        m_store.setText("cxTS_Cfg_41", "WG-41");
    else if (moduleType == 7)
        m_store.setText("cxTS_Cfg_41", QStringLiteral("WG-Х.U"));
    if (moduleType == 5)
        m_store.setText("cxTS_Cfg_43", "WG-43");
    else if (moduleType == 8)
        m_store.setText("cxTS_Cfg_43", QStringLiteral("WG-Х.R"));

    bool ok = true;
    try {
        RefreshCfg_ZEBUS(image);
        const bool exchange = m_exchange && moduleType >= 3 && moduleType <= 8 && moduleType != 6;
        switch (moduleType) {
        case 0: Refresh_WG_01(image); break;
        case 1: Refresh_WG_03(image); break;
        case 2: Refresh_WG_05(image); break;
        case 3: Refresh_WG_41(image); break;
        case 4: Refresh_WG_42(image); break;
        case 5: Refresh_WG_43(image); break;
        case 7: Refresh_WG_41(image); Refresh_PV_X(image); break;
        case 8:
            // The IO Scanner goes first on this type only.
            if (exchange)
                m_exchange->refresh(image, moduleType);
            Refresh_WG_43(image);
            Refresh_PV_X(image);
            break;
        default: break;
        }
        if (exchange && moduleType != 8)
            m_exchange->refresh(image, moduleType);
    } catch (const WgError &e) {
        ReportError(e.message(), QStringLiteral("TfrmMain.RefreshControls"), false);
        ok = false;
    } catch (const std::exception &e) {
        ReportError(QString::fromLocal8Bit(e.what()), QStringLiteral("TfrmMain.RefreshControls"), false);
        ok = false;
    }
    Update_diap_cfg(image);
    return ok;
}

bool ConfigPages::Apply_Cfg(TDataw &image, int moduleType, const QString &appName)
{
    const int savedType = m_store.moduleType;
    m_store.moduleType = moduleType;   // the appliers follow the identity they write under
    bool ok = true;
    try {
        Cfg_ZEBUS_Apply(image);
        auto exchange = [&] {
            if (m_exchange && !m_exchange->apply(image, moduleType))
                throw WgError(m_exchange->lastError());
        };
        switch (moduleType) {
        case 0: Apply_WG_01(image); break;
        case 1: Apply_WG_03(image); break;
        case 2: Apply_WG_05(image); break;
        case 3: exchange(); Apply_WG_41(image); break;
        case 4: exchange(); Apply_WG_42(image); break;
        case 5: exchange(); Apply_WG_43(image); break;
        case 7: exchange(); Apply_WG_41(image); Apply_PV_X(image); break;
        case 8: exchange(); Apply_WG_43(image); Apply_PV_X(image); break;
        default: break;
        }
    } catch (const WgError &e) {
        ReportError(e.message(), QStringLiteral("TfrmMain.Apply_Cfg"), false);
        ok = false;
    } catch (const std::exception &e) {
        ReportError(QString::fromLocal8Bit(e.what()), QStringLiteral("TfrmMain.Apply_Cfg"), false);
        ok = false;
    }
    m_store.moduleType = savedType;
    if (ok && !image.empty() && templateSave)
        templateSave(moduleType, appName, image);
    return ok;
}

void ConfigPages::applyDataExchange(TDataw &image, int moduleType)
{
    if (m_exchange && DataExchangePages::handles(moduleType) && !m_exchange->apply(image, moduleType))
        ReportError(m_exchange->lastError(), QStringLiteral("TfrmMain.actReadCfg_FromFileExecute"), false);
}

QJsonObject ConfigPages::toJson() const
{
    const QStringList pages = visiblePages();
    QJsonObject out;
    QJsonObject state;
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
    if (m_exchange && m_store.moduleType >= 3 && m_store.moduleType <= 8) {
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

// ---- the page blocks' routines --------------------------------------------------------------

void ConfigPages::RefreshCfg_ZEBUS(TDataw &image) { systembus::refresh(m_store, image); }
void ConfigPages::Cfg_ZEBUS_Apply(TDataw &image) { systembus::apply(m_store, image); }
void ConfigPages::Refresh_WG_01(TDataw &image) { iomodules::refresh01(m_store, image); }
void ConfigPages::Apply_WG_01(TDataw &image) { iomodules::apply01(m_store, image); }
void ConfigPages::Refresh_WG_03(TDataw &image) { iomodules::refresh03(m_store, image); }
void ConfigPages::Apply_WG_03(TDataw &image) { iomodules::apply03(m_store, image); }
void ConfigPages::Refresh_WG_05(TDataw &image) { iomodules::refresh05(m_store, image); }
void ConfigPages::Apply_WG_05(TDataw &image) { iomodules::apply05(m_store, image); }
void ConfigPages::cxGridColumn30PropertiesValidate(TDataw &image, int row, const QString &text)
{
    iomodules::filterEntered(m_store, image, row, text);
}
void ConfigPages::Refresh_WG_41(TDataw &image) { wg41::refresh(m_store, image); }
void ConfigPages::Apply_WG_41(TDataw &image) { wg41::apply(m_store, image); }
void ConfigPages::Refresh_WG_42(TDataw &image) { wg42::refresh(m_store, image); }
void ConfigPages::Apply_WG_42(TDataw &image) { wg42::apply(m_store, image); }
void ConfigPages::Refresh_WG_43(TDataw &image) { wg43::refresh(m_store, image); }
void ConfigPages::Apply_WG_43(TDataw &image) { wg43::apply(m_store, image); }
void ConfigPages::Refresh_PV_X(TDataw &image) { pvx::refresh(m_store, image); }
void ConfigPages::Apply_PV_X(TDataw &image) { pvx::apply(m_store, image); }
void ConfigPages::cxGridColumn109PropertiesValidate(TDataw &image, int row, const QString &text)
{
    pvx::filterEntered(m_store, image, row, text);
}

void ConfigPages::edCfg_ZEBUS_ProtocolPropertiesChange() { systembus::protocolChanged(m_store); }
void ConfigPages::actCfg_ZEBUS_ChangeExecute() { systembus::charTimesChanged(m_store); }
void ConfigPages::edCfg_COM_ProtocolPropertiesChange() { comport::protocolChanged(m_store); }
void ConfigPages::edCfg_COM_Dis_RetransPropertiesChange() { comport::retransChanged(m_store); }
void ConfigPages::edCfg_RM_ProtocolPropertiesChange() { radiomodem::protocolChanged(m_store); }
void ConfigPages::edCfg_RM_trm_PropertiesChange() { radiomodem::trmChanged(m_store); }
void ConfigPages::edCfg_RM_Pre_Carrier_PropertiesChange() { radiomodem::preCarrierChanged(m_store); }
void ConfigPages::edCfg_RModem_HWCD_Delay_Time_PropertiesChange() { radiomodem::hwcdDelayChanged(m_store); }
void ConfigPages::edCfg_RM_baudratePropertiesChange() { radiomodem::rateChanged(m_store); }
void ConfigPages::edCfg_RM_RX_LevelPropertiesChange() { radiomodem::rxLevelChanged(m_store); }
void ConfigPages::edCfg_RM_TX_LevelPropertiesChange() { radiomodem::txLevelChanged(m_store); }
void ConfigPages::edCfg_RM_CD_usedPropertiesChange() { radiomodem::carrierDetectChanged(m_store); }
void ConfigPages::edCfg_RM_Dis_RetransPropertiesChange() { radiomodem::retransChanged(m_store); }

QString ConfigPages::partnerOf(int station) const { return retrans::partnerOf(m_store, station); }
bool ConfigPages::V_WG_43_RetColumn2PropertiesValidate(int station, const QString &entry)
{
    return retrans::confirmPartner(m_store, station, entry, warning);
}
void ConfigPages::actRM_ResetretExecute() { retrans::resetPartners(m_store); }
void ConfigPages::TV_WG_43_ExtendedRet_RTU1PropertiesValidate(int row, int node, const QString &entry)
{
    retrans::confirmNode(m_store, row, node, entry, warning);
}
void ConfigPages::actRefreshExtendedRetGridExecute() { retrans::packRoutes(m_store); }
