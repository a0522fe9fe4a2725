// The radio-modem block: controls, register walk, readouts and rules.
#include "config/ImageRanges.h"
#include "pages/ConfigPages.h"
#include "pages/LinkBlock.h"
#include "pages/PageValues.h"

using Kind = PageControl::Kind;
using pagevalues::toInt;


// Registers every radio-modem control on page cxTS_Cfg_43 and its two retransmission grids, then
// runs the protocol, carrier-detect and retransmission rules once so enabled and visible states
// match the starting values.
void ConfigPages::buildRadioModemPage()
{
    const QString page = QStringLiteral("cxTS_Cfg_43");
    for (const char *e : {"edCfg_RM_tnp", "edCfg_RM_RTU", "edCfg_RM_gate_from", "edCfg_RM_gate_to", "edCfg_RM_trm",
                          "edCfg_RM_RX_Level", "edCfg_RM_TX_Level", "edCfg_RM_Pre_Carrier",
                          "edCfg_RModem_HWCD_Delay_Time", "edCfg_RModem_SoftCD_Nbr_Symb"})
        addControl(e, Kind::Edit, page);
    for (const char *r : {"edCfg_RM_trm_", "edCfg_RM_RX_Level_", "edCfg_RM_TX_Level_", "edCfg_RM_Pre_Carrier_",
                          "edCfg_RModem_HWCD_Delay_Time_"})
        addControl(r, Kind::Readout, page);
    // Only the first four protocols, so no Multimaster Modbus; the page adds no multimaster group,
    // which protocolRule tolerates.
    addControl("edCfg_RM_Protocol", Kind::List, page, linkblock::protocolItems().mid(0, 4));
    // List position plus 6 is the rate code in register 0xC04B: code 6 is "4800", code 8 is
    // "19200".
    addControl("edCfg_RM_baudrate", Kind::List, page, {"4800", "9600", "19200"});
    for (const char *b : {"edCfg_RM_Dis_Retrans", "edCfg_RM_ExtendedRetON", "edCfg_RM_TX_Inv", "edCfg_RM_RX_Inv",
                          "edCfg_RM_CD_used", "_edCfg_RM_gate_f_send"})
        addControl(b, Kind::Check, page);
    for (const char *l : {"lblCfg_RM_gate_range", "lblCfg_RM_RTU", "lblCfg_RM_tnp", "lblCfg_RModem_HWCD_Delay_Time",
                          "lblCfg_RModem_SoftCD_Nbr_Symb"})
        addControl(l, Kind::Label, page);
    addControl("gbCfg_RM_gate", Kind::Group, page);
    addControl("Grid_Retr_43", Kind::View, page);

    QStringList v1Columns;
    for (int i = 1; i <= 24; ++i)
        v1Columns << QStringLiteral("V_WG_43_RetColumn%1").arg(i);
    // 26 rows of 24 columns, the view shown when edCfg_RM_Dis_Retrans is checked.
    addGrid("TV_WG_43_Ret", v1Columns, 26, page);
    QStringList extColumns = {"TV_WG_43_ExtendedRet_RTUBegin", "TV_WG_43_ExtendedRet_RTUCount"};
    for (int i = 1; i <= 6; ++i)
        extColumns << QStringLiteral("TV_WG_43_ExtendedRet_RTU%1").arg(i);
    addGrid("TV_WG_43_ExtendedRet", extColumns, 256, page);
    PageGrid &ext = grid("TV_WG_43_ExtendedRet");
    // Rows 1..255 get their own number in the first column and "0" in the second; row 0 is left as
    // created.
    for (int n = 1; n < 256; ++n) {
        ext.setCell(n, 0, QString::number(n));
        ext.setCell(n, 1, QStringLiteral("0"));
    }
    // These rules read the controls added above, so they must run after all of them exist.
    edCfg_RM_ProtocolPropertiesChange();
    edCfg_RM_CD_usedPropertiesChange();
    edCfg_RM_Dis_RetransPropertiesChange();
}

// ---- radio modem ---------------------------------------------------------------------------

void ConfigPages::showRadioRegister(std::uint32_t a, TDatawRec &b, std::size_t k)
{
    const std::uint16_t v = b.Values[k];
    switch (a) {
    case 0xC040:
        // The check box is the inverse of bit 4: a set bit clears it. The retransmission rule is
        // not re-run for this register, only the protocol rule.
        control("edCfg_RM_Dis_Retrans").checked = (v & 0x10) == 0;
        // Values 4..7 fall outside this page's four-item list.
        linkblock::selectProtocol(m_store, "RM", v & 7);
        break;
    case 0xC041: setText("edCfg_RM_tnp", QString::number(quint32(v) * 10)); break;
    case 0xC042: setText("edCfg_RM_RTU", pagevalues::padZeros(QString::number(v), 2)); break;
    case 0xC043: setText("edCfg_RM_gate_from", QString::number(v)); break;
    case 0xC044: setText("edCfg_RM_gate_to", QString::number(v)); break;
    case 0xC045: setText("edCfg_RM_trm", QString::number(v)); break;
    // The text is set first so the readout rule parses the new value.
    case 0xC046: setText("edCfg_RM_RX_Level", QString::number(v)); edCfg_RM_RX_LevelPropertiesChange(); break;
    case 0xC047: setText("edCfg_RM_TX_Level", QString::number(v)); edCfg_RM_TX_LevelPropertiesChange(); break;
    case 0xC049: setText("edCfg_RM_Pre_Carrier", QString::number(v)); break;
    case 0xC04A:
        // Low byte is the hardware delay, high byte the symbol count: 0x0314 shows 20 and 3.
        setText("edCfg_RModem_HWCD_Delay_Time", QString::number(v & 0xFF));
        setText("edCfg_RModem_SoftCD_Nbr_Symb", QString::number(v >> 8));
        break;
    case 0xC04B:
        // Code 7 selects index 1, "9600"; bits 4–6 set the three check boxes, then the carrier
        // rule runs so the fields it governs follow.
        control("edCfg_RM_baudrate").setIndex(int(v & 0xF) - 6);
        control("edCfg_RM_TX_Inv").checked = (v >> 4) & 1;
        control("edCfg_RM_RX_Inv").checked = (v >> 5) & 1;
        control("edCfg_RM_CD_used").checked = (v >> 6) & 1;
        edCfg_RM_CD_usedPropertiesChange();
        break;
    // Only a low byte of exactly 3 counts as on; any other value shows off.
    case 0xC04C: control("edCfg_RM_ExtendedRetON").checked = (v & 0xFF) == 3; break;
    // The tables get the whole record and position so they read their own span of values.
    case 0xC080: showV1Table(b, k); break;
    case 0xD000: showExtendedTable(b, k); break;
    default: break;
    }
}

void ConfigPages::applyRadioRegister(std::uint32_t a, TDatawRec &b, std::size_t k)
{
    std::uint16_t &v = b.Values[k];
    switch (a) {
    case 0xC040: {
        const int index = control("edCfg_RM_Protocol").index;
        // No protocol choice keeps the register's own three bits; bit 4 is set when retransmission
        // is not disabled, and every other bit is cleared.
        v = std::uint16_t((index < 0 ? (v & 7) : index) | (control("edCfg_RM_Dis_Retrans").checked ? 0 : 0x10));
        break;
    }
    case 0xC041: v = std::uint16_t(intOf("edCfg_RM_tnp") / 10); break;
    case 0xC042: v = std::uint16_t(intOf("edCfg_RM_RTU")); break;
    case 0xC043: v = std::uint16_t(intOf("edCfg_RM_gate_from")); break;
    case 0xC044: v = std::uint16_t(intOf("edCfg_RM_gate_to")); break;
    case 0xC045: v = std::uint16_t(intOf("edCfg_RM_trm")); break;
    case 0xC046: v = std::uint16_t(intOf("edCfg_RM_RX_Level")); break;
    case 0xC047: v = std::uint16_t(intOf("edCfg_RM_TX_Level")); break;
    // Always written as 128, whatever the register held; no control feeds it.
    case 0xC048: v = 128; break;
    case 0xC049: v = std::uint16_t(intOf("edCfg_RM_Pre_Carrier")); break;
    case 0xC04A:
        // Each count is cut to a byte: SoftCD 3 with HWCD 20 gives 0x0314, and an HWCD of 300
        // would become 44.
        v = std::uint16_t(((intOf("edCfg_RModem_SoftCD_Nbr_Symb") & 0xFF) << 8) | (intOf("edCfg_RModem_HWCD_Delay_Time") & 0xFF));
        break;
    case 0xC04B: {
        const int baud = control("edCfg_RM_baudrate").index;
        // "9600" (index 1) with TX inverted gives 7 | 0x10 = 0x17; with no rate chosen the
        // register's old code is kept.
        const int code = baud < 0 ? (v & 0xF) : baud + 6;
        v = std::uint16_t(code | (control("edCfg_RM_TX_Inv").checked ? 0x10 : 0)
                          | (control("edCfg_RM_RX_Inv").checked ? 0x20 : 0) | (control("edCfg_RM_CD_used").checked ? 0x40 : 0));
        break;
    }
    case 0xC04C: v = control("edCfg_RM_ExtendedRetON").checked ? 3 : 0; break;
    case 0xC080:
        // The V1 table is written only for module type 5; otherwise its values stay as read.
        if (m_store.moduleType == 5)
            applyV1Table(b, k);
        break;
    case 0xD000: applyExtendedTable(b, k); break;
    default: break;
    }
}

// ---- rules ---------------------------------------------------------------------------------

void ConfigPages::edCfg_RM_ProtocolPropertiesChange() { linkblock::protocolRule(m_store, "RM"); }

void ConfigPages::edCfg_RM_Dis_RetransPropertiesChange()
{
    // The two switches shut each other off: the checked one disables the other. With both checked,
    // the extended table takes the view because its branch runs last.
    const bool v1 = control("edCfg_RM_Dis_Retrans").checked;
    const bool v2 = control("edCfg_RM_ExtendedRetON").checked;
    PageControl &view = control("Grid_Retr_43");
    view.visible = v1 || v2;
    if (v1) {
        view.text = QStringLiteral("TV_WG_43_Ret");
        setEnabled("edCfg_RM_ExtendedRetON", false);
        // Dis_Retrans is re-enabled only on module type 5; on others it keeps whatever enabled
        // state it had.
        if (m_store.moduleType == 5)
            setEnabled("edCfg_RM_Dis_Retrans", true);
    }
    if (v2) {
        view.text = QStringLiteral("TV_WG_43_ExtendedRet");
        setEnabled("edCfg_RM_ExtendedRetON", true);
        setEnabled("edCfg_RM_Dis_Retrans", false);
    }
    if (!v1 && !v2) {
        setEnabled("edCfg_RM_ExtendedRetON", true);
        if (m_store.moduleType == 5)
            setEnabled("edCfg_RM_Dis_Retrans", true);
    }
}

void ConfigPages::edCfg_RM_CD_usedPropertiesChange()
{
    const bool cd = control("edCfg_RM_CD_used").checked;
    // Carrier detect picks between the hardware delay (checked) and the soft symbol count
    // (unchecked); exactly one pair is enabled.
    setEnabled("lblCfg_RModem_SoftCD_Nbr_Symb", !cd);
    setEnabled("edCfg_RModem_SoftCD_Nbr_Symb", !cd);
    setEnabled("lblCfg_RModem_HWCD_Delay_Time", cd);
    setEnabled("edCfg_RModem_HWCD_Delay_Time", cd);
    // The delay readout's disabled color follows the same switch.
    control("edCfg_RModem_HWCD_Delay_Time_").disabledTextColor = cd ? QStringLiteral("clBtnText") : QStringLiteral("clBtnShadow");
}

// ---- readouts ------------------------------------------------------------------------------

void ConfigPages::edCfg_RM_trm_PropertiesChange()
{
    // guardText is false, so an empty count is not skipped and goes to parsing like any other
    // text.
    linkblock::charTimeReadout(m_store, "edCfg_RM_trm", "edCfg_RM_baudrate", "edCfg_RM_trm_", false);
}

void ConfigPages::edCfg_RM_Pre_Carrier_PropertiesChange()
{
    linkblock::charTimeReadout(m_store, "edCfg_RM_Pre_Carrier", "edCfg_RM_baudrate", "edCfg_RM_Pre_Carrier_", false);
}

void ConfigPages::edCfg_RModem_HWCD_Delay_Time_PropertiesChange()
{
    linkblock::charTimeReadout(m_store, "edCfg_RModem_HWCD_Delay_Time", "edCfg_RM_baudrate", "edCfg_RModem_HWCD_Delay_Time_", false);
}

void ConfigPages::edCfg_RM_baudratePropertiesChange()
{
    // A new rate changes all three millisecond readouts, and the retransmission rule is re-run as
    // well.
    edCfg_RM_trm_PropertiesChange();
    edCfg_RM_Pre_Carrier_PropertiesChange();
    edCfg_RModem_HWCD_Delay_Time_PropertiesChange();
    edCfg_RM_Dis_RetransPropertiesChange();
}

void ConfigPages::edCfg_RM_RX_LevelPropertiesChange()
{
    qint64 v = 0;
    // Text that is not a number leaves the readout as it was; 1 gives (1950 + 5) / 33 ≈ 59.24.
    if (pagevalues::parseInt(control("edCfg_RM_RX_Level").text, v))
        setText("edCfg_RM_RX_Level_", pagevalues::fixed2((double(v) * 1950.0 + 5.0) / 33.0) + QStringLiteral(" В"));
}

void ConfigPages::edCfg_RM_TX_LevelPropertiesChange()
{
    qint64 v = 0;
    // 0 gives 165000 / 10 = 16500 and 1 gives 165000 / 3910 ≈ 42.20; for an integer the
    // denominator never reaches zero.
    if (pagevalues::parseInt(control("edCfg_RM_TX_Level").text, v))
        setText("edCfg_RM_TX_Level_", pagevalues::fixed2(165000.0 / (double(v) * 3900.0 + 10.0)) + QStringLiteral(" В"));
}
