// System bus, COM port and radio-modem blocks: controls, register walks, readouts and rules.
#include "config/ImageRanges.h"
#include "pages/ConfigPages.h"
#include "pages/PageValues.h"

using Kind = PageControl::Kind;
using pagevalues::toInt;

namespace {

const QStringList kProtocols = {"Slave Packet", "Master Packet", "Slave Modbus", "Master Modbus", "Multimaster Modbus"};
const QStringList kBauds = {"1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200", "230400"};
const QStringList kParities = {QStringLiteral("Нет"), QStringLiteral("Маркер"), QStringLiteral("Чет"), QStringLiteral("Нечет")};

// Registers of a link block, by offset from its base (0xC020 system bus, 0xC040 COM port).
const char *const kLinkEdits[] = {nullptr,    "tnp",      "RTU",      "gate_from",  "gate_to",    "trm",
                                  "mm_RTU",   "mm_count", "mm_width", "com_preRTS", "com_udRTS"};

QString linkName(const QString &area, const char *field)
{
    return QStringLiteral("edCfg_") + area + QLatin1Char('_') + QLatin1String(field);
}

} // namespace

void ConfigPages::buildLinkControls(const QString &area, const QString &page, bool com)
{
    for (int i = 1; i <= 10; ++i)
        addControl(linkName(area, kLinkEdits[i]), Kind::Edit, page);
    addControl(linkName(area, "Protocol"), Kind::List, page, kProtocols);
    addControl(linkName(area, "com_baudrate"), Kind::List, page, kBauds);
    addControl(linkName(area, "com_parity"), Kind::List, page, kParities);
    addControl("_edCfg_" + area + "_gate_f_send", Kind::Check, page);
    addControl("gbCfg_" + area + "_gate", Kind::Group, page);
    addControl("gbCfg_" + area + "_mm", Kind::Group, page);
    addControl("lblCfg_" + area + "_gate_range", Kind::Label, page);
    addControl("lblCfg_" + area + "_RTU", Kind::Label, page);
    addControl("lblCfg_" + area + "_tnp", Kind::Label, page);
    if (com) {
        addControl("edCfg_COM_Dis_Retrans", Kind::Check, page);
        addControl("Grid_Retr_41", Kind::View, page);
        control("Grid_Retr_41").visible = false;
        edCfg_COM_ProtocolPropertiesChange();
    }
}

void ConfigPages::buildSystemPage()
{
    const QString page = QStringLiteral("TS_System");
    addControl("edCfg_PowerTimeout", Kind::Edit, page);
    addControl("edCfg_WDT_Period", Kind::Edit, page);
    buildLinkControls("ZEBUS", page, false);
    for (const char *r : {"edCfg_ZEBUS_trm_ms", "edCfg_ZEBUS_com_preRTS_ms", "edCfg_ZEBUS_com_udRTS_ms"})
        addControl(r, Kind::Readout, page);
    edCfg_ZEBUS_ProtocolPropertiesChange();
}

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
    addControl("edCfg_RM_Protocol", Kind::List, page, kProtocols.mid(0, 4));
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
    addGrid("TV_WG_43_Ret", v1Columns, 26, page);
    QStringList extColumns = {"TV_WG_43_ExtendedRet_RTUBegin", "TV_WG_43_ExtendedRet_RTUCount"};
    for (int i = 1; i <= 6; ++i)
        extColumns << QStringLiteral("TV_WG_43_ExtendedRet_RTU%1").arg(i);
    addGrid("TV_WG_43_ExtendedRet", extColumns, 256, page);
    PageGrid &ext = grid("TV_WG_43_ExtendedRet");
    for (int n = 1; n < 256; ++n) {
        ext.setCell(n, 0, QString::number(n));
        ext.setCell(n, 1, QStringLiteral("0"));
    }
    edCfg_RM_ProtocolPropertiesChange();
    edCfg_RM_CD_usedPropertiesChange();
    edCfg_RM_Dis_RetransPropertiesChange();
}

// ---- show / write back of the two link blocks that share one layout ---------------------------

void ConfigPages::showLinkRegister(const QString &area, int offset, std::uint16_t v, bool withRetrans)
{
    switch (offset) {
    case 0:
        if (withRetrans)
            control("edCfg_COM_Dis_Retrans").checked = (v & 0x10) == 0;
        select(linkName(area, "Protocol"), v & 7);
        if (withRetrans)
            edCfg_COM_Dis_RetransPropertiesChange();
        break;
    case 1: setText(linkName(area, "tnp"), QString::number(quint32(v) * 10)); break;
    case 2: setText(linkName(area, "RTU"), pagevalues::padZeros(QString::number(v), 2)); break;
    case 11:
        control(linkName(area, "com_baudrate")).setIndex(int(v & 0xF) - 4);
        control(linkName(area, "com_parity")).setIndex((v >> 4) & 3);
        break;
    default: setText(linkName(area, kLinkEdits[offset]), QString::number(v)); break;
    }
}

void ConfigPages::applyLinkRegister(const QString &area, int offset, std::uint16_t &v, bool withRetrans)
{
    switch (offset) {
    case 0: {
        const int index = control(linkName(area, "Protocol")).index;
        if (withRetrans)
            v = std::uint16_t((index < 0 ? (v & 7) : index) | (control("edCfg_COM_Dis_Retrans").checked ? 0 : 0x10));
        else
            v = std::uint16_t(index < 0 ? 0 : index);
        break;
    }
    case 1: v = std::uint16_t(intOf(linkName(area, "tnp")) / 10); break;
    case 11: {
        // A code outside the list keeps its bits rather than writing a made-up rate.
        const int baud = control(linkName(area, "com_baudrate")).index;
        const int parity = control(linkName(area, "com_parity")).index;
        const int baudCode = baud < 0 ? (v & 0xF) : baud + 4;
        const int parityCode = parity < 0 ? ((v >> 4) & 3) : parity;
        v = std::uint16_t(baudCode | (parityCode << 4));
        break;
    }
    default: v = std::uint16_t(intOf(linkName(area, kLinkEdits[offset]))); break;
    }
}

void ConfigPages::RefreshCfg_ZEBUS(TDataw &image)
{
    imageranges::walkImage(image, [&](std::uint32_t a, TDatawRec &b, std::size_t k) {
        const std::uint16_t v = b.Values[k];
        if (a == 0xC001)
            setText("edCfg_PowerTimeout", QString::number(quint32(v) * 10));
        else if (a == 0xC002)
            setText("edCfg_WDT_Period", QString::number(quint32(v) * 10));
        else if (a >= 0xC020 && a <= 0xC02B)
            showLinkRegister("ZEBUS", int(a - 0xC020), v, false);
    });
    actCfg_ZEBUS_ChangeExecute();
}

void ConfigPages::Cfg_ZEBUS_Apply(TDataw &image)
{
    imageranges::walkImage(image, [&](std::uint32_t a, TDatawRec &b, std::size_t k) {
        std::uint16_t &v = b.Values[k];
        if (a == 0xC001)
            v = std::uint16_t(intOf("edCfg_PowerTimeout") / 10);
        else if (a == 0xC002)
            v = std::uint16_t(intOf("edCfg_WDT_Period") / 10);
        else if (a >= 0xC020 && a <= 0xC02B)
            applyLinkRegister("ZEBUS", int(a - 0xC020), v, false);
    });
}

void ConfigPages::Refresh_WG_41(TDataw &image)
{
    imageranges::ensureRanges(image, {{0xC001, 2}, {0xC020, 12}, {0xC040, 12}});
    imageranges::walkImage(image, [&](std::uint32_t a, TDatawRec &b, std::size_t k) {
        if (a >= 0xC040 && a <= 0xC04B)
            showLinkRegister("COM", int(a - 0xC040), b.Values[k], true);
    });
    edCfg_COM_Dis_RetransPropertiesChange();
}

void ConfigPages::Apply_WG_41(TDataw &image)
{
    imageranges::walkImage(image, [&](std::uint32_t a, TDatawRec &b, std::size_t k) {
        if (a >= 0xC040 && a <= 0xC04B)
            applyLinkRegister("COM", int(a - 0xC040), b.Values[k], true);
    });
}

// ---- radio modem ---------------------------------------------------------------------------

void ConfigPages::showRadioRegister(std::uint32_t a, TDatawRec &b, std::size_t k)
{
    const std::uint16_t v = b.Values[k];
    switch (a) {
    case 0xC040:
        control("edCfg_RM_Dis_Retrans").checked = (v & 0x10) == 0;
        select("edCfg_RM_Protocol", v & 7);
        break;
    case 0xC041: setText("edCfg_RM_tnp", QString::number(quint32(v) * 10)); break;
    case 0xC042: setText("edCfg_RM_RTU", pagevalues::padZeros(QString::number(v), 2)); break;
    case 0xC043: setText("edCfg_RM_gate_from", QString::number(v)); break;
    case 0xC044: setText("edCfg_RM_gate_to", QString::number(v)); break;
    case 0xC045: setText("edCfg_RM_trm", QString::number(v)); break;
    case 0xC046: setText("edCfg_RM_RX_Level", QString::number(v)); edCfg_RM_RX_LevelPropertiesChange(); break;
    case 0xC047: setText("edCfg_RM_TX_Level", QString::number(v)); edCfg_RM_TX_LevelPropertiesChange(); break;
    case 0xC049: setText("edCfg_RM_Pre_Carrier", QString::number(v)); break;
    case 0xC04A:
        setText("edCfg_RModem_HWCD_Delay_Time", QString::number(v & 0xFF));
        setText("edCfg_RModem_SoftCD_Nbr_Symb", QString::number(v >> 8));
        break;
    case 0xC04B:
        control("edCfg_RM_baudrate").setIndex(int(v & 0xF) - 6);
        control("edCfg_RM_TX_Inv").checked = (v >> 4) & 1;
        control("edCfg_RM_RX_Inv").checked = (v >> 5) & 1;
        control("edCfg_RM_CD_used").checked = (v >> 6) & 1;
        edCfg_RM_CD_usedPropertiesChange();
        break;
    case 0xC04C: control("edCfg_RM_ExtendedRetON").checked = (v & 0xFF) == 3; break;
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
    case 0xC048: v = 128; break;
    case 0xC049: v = std::uint16_t(intOf("edCfg_RM_Pre_Carrier")); break;
    case 0xC04A:
        v = std::uint16_t(((intOf("edCfg_RModem_SoftCD_Nbr_Symb") & 0xFF) << 8) | (intOf("edCfg_RModem_HWCD_Delay_Time") & 0xFF));
        break;
    case 0xC04B: {
        const int baud = control("edCfg_RM_baudrate").index;
        const int code = baud < 0 ? (v & 0xF) : baud + 6;
        v = std::uint16_t(code | (control("edCfg_RM_TX_Inv").checked ? 0x10 : 0)
                          | (control("edCfg_RM_RX_Inv").checked ? 0x20 : 0) | (control("edCfg_RM_CD_used").checked ? 0x40 : 0));
        break;
    }
    case 0xC04C: v = control("edCfg_RM_ExtendedRetON").checked ? 3 : 0; break;
    case 0xC080:
        if (m_store.moduleType == 5)
            applyV1Table(b, k);
        break;
    case 0xD000: applyExtendedTable(b, k); break;
    default: break;
    }
}

// ---- rules ---------------------------------------------------------------------------------

void ConfigPages::protocolRule(const QString &area, int index)
{
    if (index < 0 || index > 4)
        return;
    const bool gateShown = index == 0 || index == 2 || index == 4;
    setVisible("gbCfg_" + area + "_gate", gateShown);
    if (gateShown) {
        const bool range = index != 0;
        for (const QString &n : {"lblCfg_" + area + "_gate_range", linkName(area, "gate_from"), linkName(area, "gate_to")})
            setEnabled(n, range);
        setEnabled("_edCfg_" + area + "_gate_f_send", index == 0);
    }
    const bool addr = index == 2 || index == 4;
    setEnabled("lblCfg_" + area + "_RTU", addr);
    setEnabled(linkName(area, "RTU"), addr);
    const bool tnp = gateShown;
    setEnabled("lblCfg_" + area + "_tnp", tnp);
    setEnabled(linkName(area, "tnp"), tnp);
    if (area == QLatin1String("ZEBUS"))
        setEnabled("edCfg_ZEBUS_trm", index == 1 || index == 3 || index == 4);
    if (hasControl("gbCfg_" + area + "_mm"))
        setVisible("gbCfg_" + area + "_mm", index == 4);
}

void ConfigPages::edCfg_ZEBUS_ProtocolPropertiesChange() { protocolRule("ZEBUS", control("edCfg_ZEBUS_Protocol").index); }
void ConfigPages::edCfg_COM_ProtocolPropertiesChange() { protocolRule("COM", control("edCfg_COM_Protocol").index); }
void ConfigPages::edCfg_RM_ProtocolPropertiesChange() { protocolRule("RM", control("edCfg_RM_Protocol").index); }

void ConfigPages::edCfg_COM_Dis_RetransPropertiesChange()
{
    setVisible("Grid_Retr_41", control("edCfg_COM_Dis_Retrans").checked);
}

void ConfigPages::edCfg_RM_Dis_RetransPropertiesChange()
{
    const bool v1 = control("edCfg_RM_Dis_Retrans").checked;
    const bool v2 = control("edCfg_RM_ExtendedRetON").checked;
    PageControl &view = control("Grid_Retr_43");
    view.visible = v1 || v2;
    if (v1) {
        view.text = QStringLiteral("TV_WG_43_Ret");
        setEnabled("edCfg_RM_ExtendedRetON", false);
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
    setEnabled("lblCfg_RModem_SoftCD_Nbr_Symb", !cd);
    setEnabled("edCfg_RModem_SoftCD_Nbr_Symb", !cd);
    setEnabled("lblCfg_RModem_HWCD_Delay_Time", cd);
    setEnabled("edCfg_RModem_HWCD_Delay_Time", cd);
    control("edCfg_RModem_HWCD_Delay_Time_").disabledTextColor = cd ? QStringLiteral("clBtnText") : QStringLiteral("clBtnShadow");
}

// ---- readouts ------------------------------------------------------------------------------

void ConfigPages::charTimeReadout(const QString &valueBox, const QString &baudList, const QString &readout, bool guardText)
{
    const QString baudText = control(baudList).text;
    if (baudText.isEmpty())
        return;
    const QString valueText = control(valueBox).text;
    if (guardText && valueText.isEmpty())
        return;
    qint64 value = 0;
    qint64 baud = 0;
    if (!pagevalues::parseInt(valueText, value) || !pagevalues::parseInt(baudText, baud) || baud == 0) {
        setText(readout, QString());
        return;
    }
    setText(readout, pagevalues::fixed2(double(value) * 16000.0 / double(baud)) + QStringLiteral(" мс"));
}

void ConfigPages::actCfg_ZEBUS_ChangeExecute()
{
    charTimeReadout("edCfg_ZEBUS_trm", "edCfg_ZEBUS_com_baudrate", "edCfg_ZEBUS_trm_ms", true);
    charTimeReadout("edCfg_ZEBUS_com_preRTS", "edCfg_ZEBUS_com_baudrate", "edCfg_ZEBUS_com_preRTS_ms", true);
    charTimeReadout("edCfg_ZEBUS_com_udRTS", "edCfg_ZEBUS_com_baudrate", "edCfg_ZEBUS_com_udRTS_ms", true);
}

void ConfigPages::edCfg_RM_trm_PropertiesChange()
{
    charTimeReadout("edCfg_RM_trm", "edCfg_RM_baudrate", "edCfg_RM_trm_", false);
}

void ConfigPages::edCfg_RM_Pre_Carrier_PropertiesChange()
{
    charTimeReadout("edCfg_RM_Pre_Carrier", "edCfg_RM_baudrate", "edCfg_RM_Pre_Carrier_", false);
}

void ConfigPages::edCfg_RModem_HWCD_Delay_Time_PropertiesChange()
{
    charTimeReadout("edCfg_RModem_HWCD_Delay_Time", "edCfg_RM_baudrate", "edCfg_RModem_HWCD_Delay_Time_", false);
}

void ConfigPages::edCfg_RM_baudratePropertiesChange()
{
    edCfg_RM_trm_PropertiesChange();
    edCfg_RM_Pre_Carrier_PropertiesChange();
    edCfg_RModem_HWCD_Delay_Time_PropertiesChange();
    edCfg_RM_Dis_RetransPropertiesChange();
}

void ConfigPages::edCfg_RM_RX_LevelPropertiesChange()
{
    qint64 v = 0;
    if (pagevalues::parseInt(control("edCfg_RM_RX_Level").text, v))
        setText("edCfg_RM_RX_Level_", pagevalues::fixed2((double(v) * 1950.0 + 5.0) / 33.0) + QStringLiteral(" В"));
}

void ConfigPages::edCfg_RM_TX_LevelPropertiesChange()
{
    qint64 v = 0;
    if (pagevalues::parseInt(control("edCfg_RM_TX_Level").text, v))
        setText("edCfg_RM_TX_Level_", pagevalues::fixed2(165000.0 / (double(v) * 3900.0 + 10.0)) + QStringLiteral(" В"));
}
