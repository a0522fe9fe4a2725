#include "pages/RadioModemPage.h"

#include "pages/LinkBlock.h"
#include "pages/PageStore.h"
#include "pages/PageValues.h"
#include "service/ModuleTypes.h"

using Kind = PageControl::Kind;

namespace radiomodem {

void build(PageStore &s, const QString &page)
{
    for (const char *e : {"edCfg_RM_tnp", "edCfg_RM_RTU", "edCfg_RM_gate_from", "edCfg_RM_gate_to", "edCfg_RM_trm",
                          "edCfg_RM_RX_Level", "edCfg_RM_TX_Level", "edCfg_RM_Pre_Carrier",
                          "edCfg_RModem_HWCD_Delay_Time", "edCfg_RModem_SoftCD_Nbr_Symb"})
        s.addControl(e, Kind::Edit, page);
    for (const char *r : {"edCfg_RM_trm_", "edCfg_RM_RX_Level_", "edCfg_RM_TX_Level_", "edCfg_RM_Pre_Carrier_",
                          "edCfg_RModem_HWCD_Delay_Time_"})
        s.addControl(r, Kind::Readout, page);
    s.addControl("edCfg_RM_Protocol", Kind::List, page, linkblock::protocolItems().mid(0, 4));
    s.addControl("edCfg_RM_baudrate", Kind::List, page, {"4800", "9600", "19200"});
    for (const char *b : {"edCfg_RM_Dis_Retrans", "edCfg_RM_ExtendedRetON", "edCfg_RM_TX_Inv", "edCfg_RM_RX_Inv",
                          "edCfg_RM_CD_used", "_edCfg_RM_gate_f_send"})
        s.addControl(b, Kind::Check, page);
    for (const char *l : {"lblCfg_RM_gate_range", "lblCfg_RM_RTU", "lblCfg_RM_tnp", "lblCfg_RModem_HWCD_Delay_Time",
                          "lblCfg_RModem_SoftCD_Nbr_Symb"})
        s.addControl(l, Kind::Label, page);
    s.addControl("gbCfg_RM_gate", Kind::Group, page);
    s.addControl("Grid_Retr_43", Kind::View, page);
    protocolChanged(s);
    carrierDetectChanged(s);
    retransChanged(s);
}

void showRegister(PageStore &s, std::uint32_t a, std::uint16_t v)
{
    switch (a) {
    case 0xC040:
        s.control("edCfg_RM_Dis_Retrans").checked = (v & 0x10) == 0;
        linkblock::selectProtocol(s, "RM", v & 7);
        break;
    case 0xC041: s.setText("edCfg_RM_tnp", QString::number(quint32(v) * 10)); break;
    case 0xC042: s.setText("edCfg_RM_RTU", pagevalues::padZeros(QString::number(v), 2)); break;
    case 0xC043: s.setText("edCfg_RM_gate_from", QString::number(v)); break;
    case 0xC044: s.setText("edCfg_RM_gate_to", QString::number(v)); break;
    case 0xC045: s.setText("edCfg_RM_trm", QString::number(v)); break;
    case 0xC046: s.setText("edCfg_RM_RX_Level", QString::number(v)); rxLevelChanged(s); break;
    case 0xC047: s.setText("edCfg_RM_TX_Level", QString::number(v)); txLevelChanged(s); break;
    case 0xC049: s.setText("edCfg_RM_Pre_Carrier", QString::number(v)); break;
    case 0xC04A:
        s.setText("edCfg_RModem_HWCD_Delay_Time", QString::number(v & 0xFF));
        s.setText("edCfg_RModem_SoftCD_Nbr_Symb", QString::number(v >> 8));
        break;
    case 0xC04B:
        s.control("edCfg_RM_baudrate").setIndex(int(v & 0xF) - 6);
        s.control("edCfg_RM_TX_Inv").checked = (v >> 4) & 1;
        s.control("edCfg_RM_RX_Inv").checked = (v >> 5) & 1;
        s.control("edCfg_RM_CD_used").checked = (v >> 6) & 1;
        carrierDetectChanged(s);
        break;
    case 0xC04C: s.control("edCfg_RM_ExtendedRetON").checked = (v & 0xFF) == 3; break;
    default: break;
    }
}

void applyRegister(const PageStore &s, std::uint32_t a, std::uint16_t &v)
{
    switch (a) {
    case 0xC040: {
        const int index = s.control("edCfg_RM_Protocol").index;
        v = std::uint16_t((index < 0 ? (v & 7) : index) | (s.control("edCfg_RM_Dis_Retrans").checked ? 0 : 0x10));
        break;
    }
    case 0xC041: v = std::uint16_t(s.intOf("edCfg_RM_tnp") / 10); break;
    case 0xC042: v = std::uint16_t(s.intOf("edCfg_RM_RTU")); break;
    case 0xC043: v = std::uint16_t(s.intOf("edCfg_RM_gate_from")); break;
    case 0xC044: v = std::uint16_t(s.intOf("edCfg_RM_gate_to")); break;
    case 0xC045: v = std::uint16_t(s.intOf("edCfg_RM_trm")); break;
    case 0xC046: v = std::uint16_t(s.intOf("edCfg_RM_RX_Level")); break;
    case 0xC047: v = std::uint16_t(s.intOf("edCfg_RM_TX_Level")); break;
    case 0xC048: v = 128; break;
    case 0xC049: v = std::uint16_t(s.intOf("edCfg_RM_Pre_Carrier")); break;
    case 0xC04A:
        v = std::uint16_t(((s.intOf("edCfg_RModem_SoftCD_Nbr_Symb") & 0xFF) << 8)
                          | (s.intOf("edCfg_RModem_HWCD_Delay_Time") & 0xFF));
        break;
    case 0xC04B: {
        const int baud = s.control("edCfg_RM_baudrate").index;
        const int code = baud < 0 ? (v & 0xF) : baud + 6;
        v = std::uint16_t(code | (s.control("edCfg_RM_TX_Inv").checked ? 0x10 : 0)
                          | (s.control("edCfg_RM_RX_Inv").checked ? 0x20 : 0)
                          | (s.control("edCfg_RM_CD_used").checked ? 0x40 : 0));
        break;
    }
    case 0xC04C: v = s.control("edCfg_RM_ExtendedRetON").checked ? 3 : 0; break;
    default: break;
    }
}

void typeChanged(PageStore &s) { s.setEnabled("edCfg_RM_Dis_Retrans", s.moduleType != ModuleType::WGXR); }

void protocolChanged(PageStore &s) { linkblock::protocolRule(s, "RM"); }

void retransChanged(PageStore &s)
{
    const bool v1 = s.control("edCfg_RM_Dis_Retrans").checked;
    const bool v2 = s.control("edCfg_RM_ExtendedRetON").checked;
    PageControl &view = s.control("Grid_Retr_43");
    view.visible = v1 || v2;
    if (v1) {
        view.text = QStringLiteral("TV_WG_43_Ret");
        s.setEnabled("edCfg_RM_ExtendedRetON", false);
        if (s.moduleType == ModuleType::WG43)
            s.setEnabled("edCfg_RM_Dis_Retrans", true);
    }
    if (v2) {
        view.text = QStringLiteral("TV_WG_43_ExtendedRet");
        s.setEnabled("edCfg_RM_ExtendedRetON", true);
        s.setEnabled("edCfg_RM_Dis_Retrans", false);
    }
    if (!v1 && !v2) {
        s.setEnabled("edCfg_RM_ExtendedRetON", true);
        if (s.moduleType == ModuleType::WG43)
            s.setEnabled("edCfg_RM_Dis_Retrans", true);
    }
}

void carrierDetectChanged(PageStore &s)
{
    const bool cd = s.control("edCfg_RM_CD_used").checked;
    s.setEnabled("lblCfg_RModem_SoftCD_Nbr_Symb", !cd);
    s.setEnabled("edCfg_RModem_SoftCD_Nbr_Symb", !cd);
    s.setEnabled("lblCfg_RModem_HWCD_Delay_Time", cd);
    s.setEnabled("edCfg_RModem_HWCD_Delay_Time", cd);
    s.control("edCfg_RModem_HWCD_Delay_Time_").disabledTextColor = cd ? QStringLiteral("clBtnText") : QStringLiteral("clBtnShadow");
}

void trmChanged(PageStore &s) { linkblock::charTimeReadout(s, "edCfg_RM_trm", "edCfg_RM_baudrate", "edCfg_RM_trm_", false); }

void preCarrierChanged(PageStore &s)
{
    linkblock::charTimeReadout(s, "edCfg_RM_Pre_Carrier", "edCfg_RM_baudrate", "edCfg_RM_Pre_Carrier_", false);
}

void hwcdDelayChanged(PageStore &s)
{
    linkblock::charTimeReadout(s, "edCfg_RModem_HWCD_Delay_Time", "edCfg_RM_baudrate", "edCfg_RModem_HWCD_Delay_Time_", false);
}

void rateChanged(PageStore &s)
{
    trmChanged(s);
    preCarrierChanged(s);
    hwcdDelayChanged(s);
    retransChanged(s);
}

void rxLevelChanged(PageStore &s)
{
    qint64 v = 0;
    if (pagevalues::parseInt(s.control("edCfg_RM_RX_Level").text, v))
        s.setText("edCfg_RM_RX_Level_", pagevalues::fixed2((double(v) * 1950.0 + 5.0) / 33.0) + QString::fromUtf8(QT_TRANSLATE_NOOP("core", " В")));
}

void txLevelChanged(PageStore &s)
{
    qint64 v = 0;
    if (pagevalues::parseInt(s.control("edCfg_RM_TX_Level").text, v))
        s.setText("edCfg_RM_TX_Level_", pagevalues::fixed2(165000.0 / (double(v) * 3900.0 + 10.0)) + QString::fromUtf8(QT_TRANSLATE_NOOP("core", " В")));
}

} // namespace radiomodem
