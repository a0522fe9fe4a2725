#include "pages/ConfigPages.h"

#include "config/ImageRanges.h"
#include "config/Templates.h"
#include "pages/ComPortPage.h"
#include "pages/DataExchangePages.h"
#include "pages/IoModulePages.h"
#include "pages/PageValues.h"
#include "pages/SystemBusPage.h"
#include "pages/Wg41Page.h"
#include "pages/Wg42Page.h"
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

const QStringList k255 = {
    "edCfg_ZEBUS_gate_from", "edCfg_ZEBUS_gate_to", "edCfg_ZEBUS_mm_RTU", "edCfg_ZEBUS_mm_count",
    "edCfg_COM_gate_from", "edCfg_COM_gate_to", "edCfg_COM_mm_count", "edCfg_COM_mm_RTU", "edCfg_RM_gate_from",
    "edCfg_RM_gate_to", "edCfg_RModem_HWCD_Delay_Time", "edCfg_RModem_SoftCD_Nbr_Symb", "edCfg_RM_RX_Level",
    "edCfg_RM_TX_Level"};
const QStringList k65535 = {
    "edCfg_ZEBUS_trm", "edCfg_ZEBUS_mm_width", "edCfg_ZEBUS_com_preRTS", "edCfg_ZEBUS_com_udRTS",
    "edCfg_COM_com_preRTS", "edCfg_COM_com_udRTS", "edCfg_COM_mm_width", "edCfg_COM_trm", "edCfg_RM_trm",
    "edCfg_RM_Pre_Carrier"};
const QStringList k655350 = {"edCfg_WDT_Period", "edCfg_ZEBUS_tnp", "edCfg_COM_tnp", "edCfg_RM_tnp", "edCfg_42_tnp"};
const QStringList kPad2 = {"edCfg_ZEBUS_RTU", "edCfg_COM_RTU", "edCfg_RM_RTU", "edCfg_42_Unit_ID",
                           "edCfg_42_IP_Addr_0", "edCfg_42_IP_Addr_1", "edCfg_42_IP_Addr_2", "edCfg_42_IP_Addr_3"};

} // namespace

ConfigPages::ConfigPages()
{
    templateSave = [](int type, const QString &app, const TDataw &image) { SaveTemplate(type, app, image); };

    addControl("TS_System", Kind::Page, "TS_System");
    control("TS_System").text = QStringLiteral("Системная шина");
    const QStringList captions = {"WG-01", "WG-03", "WG-05", "WG-41", "WG-42", "WG-43", "DI", "AI", "DO", "PV-X"};
    for (int i = 0; i < kParamPages.size(); ++i) {
        addControl(kParamPages[i], Kind::Page, kParamPages[i]);
        control(kParamPages[i]).text = captions[i];
        control(kParamPages[i]).visible = false;
    }
    systembus::build(m_store);
    comport::build(m_store, "cxTS_Cfg_41");
    buildRadioModemPage();
    iomodules::build(m_store);
    wg42::build(m_store);
    buildControllerPages();
}

void ConfigPages::setModuleType(int moduleType)
{
    m_store.moduleType = moduleType;
    // The v.1 box is the operator's to tick on every type but WG-Х.R, which has no v.1 table to write.
    setEnabled("edCfg_RM_Dis_Retrans", moduleType != 8);
}

QString ConfigPages::enter(const QString &name, const QString &text)
{
    PageControl &c = control(name);
    QString v = text;
    if (k255.contains(name))
        v = PropertiesValidate_255(text);
    else if (k65535.contains(name))
        v = PropertiesValidate_65535(text);
    else if (k655350.contains(name))
        v = edCfg_WDT_PeriodPropertiesValidate(text);
    else if (name == QLatin1String("edCfg_PowerTimeout"))
        v = edCfg_PowerTimeoutPropertiesValidate(text);
    else if (kPad2.contains(name))
        v = pagevalues::padZeros(text, 2);
    c.text = v;

    if (name == QLatin1String("edCfg_ZEBUS_trm") || name == QLatin1String("edCfg_ZEBUS_com_preRTS")
        || name == QLatin1String("edCfg_ZEBUS_com_udRTS"))
        actCfg_ZEBUS_ChangeExecute();
    else if (name == QLatin1String("edCfg_RM_trm"))
        edCfg_RM_trm_PropertiesChange();
    else if (name == QLatin1String("edCfg_RM_Pre_Carrier"))
        edCfg_RM_Pre_Carrier_PropertiesChange();
    else if (name == QLatin1String("edCfg_RModem_HWCD_Delay_Time"))
        edCfg_RModem_HWCD_Delay_Time_PropertiesChange();
    else if (name == QLatin1String("edCfg_RM_RX_Level"))
        edCfg_RM_RX_LevelPropertiesChange();
    else if (name == QLatin1String("edCfg_RM_TX_Level"))
        edCfg_RM_TX_LevelPropertiesChange();
    return v;
}

void ConfigPages::select(const QString &name, int index)
{
    control(name).setIndex(index);
    if (name == QLatin1String("edCfg_ZEBUS_Protocol"))
        edCfg_ZEBUS_ProtocolPropertiesChange();
    else if (name == QLatin1String("edCfg_COM_Protocol"))
        edCfg_COM_ProtocolPropertiesChange();
    else if (name == QLatin1String("edCfg_RM_Protocol"))
        edCfg_RM_ProtocolPropertiesChange();
    else if (name == QLatin1String("edCfg_ZEBUS_com_baudrate"))
        actCfg_ZEBUS_ChangeExecute();
    else if (name == QLatin1String("edCfg_RM_baudrate"))
        edCfg_RM_baudratePropertiesChange();
}

void ConfigPages::check(const QString &name, bool on)
{
    control(name).checked = on;
    if (name == QLatin1String("edCfg_COM_Dis_Retrans"))
        edCfg_COM_Dis_RetransPropertiesChange();
    else if (name == QLatin1String("edCfg_RM_Dis_Retrans") || name == QLatin1String("edCfg_RM_ExtendedRetON"))
        edCfg_RM_Dis_RetransPropertiesChange();
    else if (name == QLatin1String("edCfg_RM_CD_used"))
        edCfg_RM_CD_usedPropertiesChange();
}

QString ConfigPages::enterCell(TDataw &image, const QString &gridName, int row, int column, const QString &text)
{
    PageGrid &g = grid(gridName);
    const QString col = g.columns().value(column);
    static const QStringList cells255 = {"cxGridColumn22"};
    static const QStringList cells65535 = {"cxGridColumn20", "cxGridColumn21", "cxGridColumn28", "MinLog1_22",
                                           "MinLog0_22",     "MinLog1_10",     "MinLog0_10",     "cxGridColumn107"};
    if (col == QLatin1String("cxGridColumn30")) {
        cxGridColumn30PropertiesValidate(image, row, text);
    } else if (col == QLatin1String("cxGridColumn109")) {
        cxGridColumn109PropertiesValidate(image, row, text);
    } else if (gridName == QLatin1String("TV_WG_43_Ret")) {
        if (column % 2 == 1)
            V_WG_43_RetColumn2PropertiesValidate(row + 26 * (column / 2), text);
    } else if (gridName == QLatin1String("TV_WG_43_ExtendedRet")) {
        if (column >= 2)
            TV_WG_43_ExtendedRet_RTU1PropertiesValidate(row, column - 1, text);
    } else if (cells255.contains(col)) {
        g.setCell(row, column, PropertiesValidate_255(text));
    } else if (cells65535.contains(col)) {
        g.setCell(row, column, PropertiesValidate_65535(text));
    } else {
        g.setCell(row, column, text);
    }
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
        setVisible(p, shown.contains(p));
    // A caption changes only for the types that name it; otherwise the last one stays.
    if (moduleType == 3)
        setText("cxTS_Cfg_41", "WG-41");
    else if (moduleType == 7)
        setText("cxTS_Cfg_41", QStringLiteral("WG-Х.U"));
    if (moduleType == 5)
        setText("cxTS_Cfg_43", "WG-43");
    else if (moduleType == 8)
        setText("cxTS_Cfg_43", QStringLiteral("WG-Х.R"));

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
void ConfigPages::edCfg_ZEBUS_ProtocolPropertiesChange() { systembus::protocolChanged(m_store); }
void ConfigPages::actCfg_ZEBUS_ChangeExecute() { systembus::charTimesChanged(m_store); }
void ConfigPages::Refresh_WG_41(TDataw &image) { wg41::refresh(m_store, image); }
void ConfigPages::Apply_WG_41(TDataw &image) { wg41::apply(m_store, image); }
void ConfigPages::edCfg_COM_ProtocolPropertiesChange() { comport::protocolChanged(m_store); }
void ConfigPages::edCfg_COM_Dis_RetransPropertiesChange() { comport::retransChanged(m_store); }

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
void ConfigPages::Refresh_WG_42(TDataw &image) { wg42::refresh(m_store, image); }
void ConfigPages::Apply_WG_42(TDataw &image) { wg42::apply(m_store, image); }
