/*
 * Defines the radio-modem page: a control table that ties controls to registers of the port-link
 * block, the controls themselves, and the rules that keep flags and readouts consistent.
 * showRegister and applyRegister try the table first through controltable. When it does not handle
 * a register, they fall back to per-offset code for registers that pack several controls or scale
 * their value. The change handlers recompute enabled and visible flags and readouts. build must
 * add every control before running them, because looking up an unknown name throws.
 */
#include "pages/RadioModemPage.h"

#include "pages/LinkBlock.h"
#include "pages/PageStore.h"
#include "pages/PageValues.h"
#include "service/ModuleTypes.h"

#include <QtGlobal>

using Kind = PageControl::Kind;
using controltable::ControlSpec;
using F = controltable::Field;

namespace {

// Register `offset` of the radio-modem block.
constexpr int reg(int offset) { return int(regmap::kPortLink.first) + offset; }

// Each group caption is shared by every entry of its group. QT_TRANSLATE_NOOP only marks the
// strings for the "pageforms" context, so they stay untranslated until they are looked up.
const char *const kLink = QT_TRANSLATE_NOOP("pageforms", " Протокол ");
const char *const kRetrans = QT_TRANSLATE_NOOP("pageforms", " Ретрансляция ");
const char *const kGate = QT_TRANSLATE_NOOP("pageforms", " Шлюз ");
const char *const kModem = QT_TRANSLATE_NOOP("pageforms", " Радиомодем ");
const char *const kClock = QT_TRANSLATE_NOOP("pageforms", "Часы реального времени");

// clang-format off
const ControlSpec kControls[] = {
    {"gbCfg_RM_link", kLink, F::List, "edCfg_RM_Protocol", QT_TRANSLATE_NOOP("pageforms", "Протокол"), "", 0, 1,
     nullptr, radiomodem::protocolChanged, -1, reg(0), 0x0007},
    {"gbCfg_RM_link", kLink, F::Spin, "edCfg_RM_tnp", QT_TRANSLATE_NOOP("pageforms", "Таймаут неактивности порта, мс"), "lblCfg_RM_tnp", 655350, 10,
     edCfg_WDT_PeriodPropertiesValidate, nullptr, -1, reg(1)},
    {"gbCfg_RM_link", kLink, F::Digits, "edCfg_RM_RTU", QT_TRANSLATE_NOOP("pageforms", "Адрес в сети Modbus (RTU)"), "lblCfg_RM_RTU", 5, 1,
     controltable::padTo2, nullptr, -1, reg(2)},
    {"gbCfg_RM_link", kLink, F::Spin, "edCfg_RM_trm", QT_TRANSLATE_NOOP("pageforms", "Таймаут в режиме Master, симв."), "", 65535, 1,
     PropertiesValidate_65535, radiomodem::trmChanged, -1, reg(5), 0xFFFF, true},
    {"gbCfg_RM_link", kLink, F::Readout, "edCfg_RM_trm_", ""},
    // Bit 4 of the protocol register is set when v.1 retransmission is off; v.2 is on when the
    // low byte of the last register is 3.
    {"gbCfg_RM_retr", kRetrans, F::Check, "edCfg_RM_Dis_Retrans", QT_TRANSLATE_NOOP("pageforms", "Ретрансляция (v.1)"), "", 0, 1,
     nullptr, radiomodem::retransChanged, -1, reg(0), 0x0010},
    {"gbCfg_RM_retr", kRetrans, F::Check, "edCfg_RM_ExtendedRetON", QT_TRANSLATE_NOOP("pageforms", "Ретрансляция расширенная (v.2)"), "", 0, 1,
     nullptr, radiomodem::retransChanged, -1, reg(12), 0x00FF},
    {"gbCfg_RM_gate", kGate, F::RangeFrom, "edCfg_RM_gate_from", QT_TRANSLATE_NOOP("pageforms", "Диапазон адресов:"), "lblCfg_RM_gate_range", 255, 1,
     PropertiesValidate_255, nullptr, -1, reg(3), 0xFFFF, true, "Шлюз: диапазон адресов c"},
    {"gbCfg_RM_gate", kGate, F::RangeTo, "edCfg_RM_gate_to", "", "", 255, 1,
     PropertiesValidate_255, nullptr, -1, reg(4), 0xFFFF, true, "Шлюз: диапазон адресов по"},
    {"gbCfg_RM_gate", kGate, F::Check, "_edCfg_RM_gate_f_send", QT_TRANSLATE_NOOP("pageforms", "Передача принятых пакетов")},
    {"gbCfg_RM_modem", kModem, F::List, "edCfg_RM_baudrate", QT_TRANSLATE_NOOP("pageforms", "Скорость, бит/сек"), "", 0, 1,
     nullptr, radiomodem::rateChanged, -1, reg(11), 0x000F},
    {"gbCfg_RM_modem", kModem, F::Spin, "edCfg_RM_RX_Level", QT_TRANSLATE_NOOP("pageforms", "Уровень входного сигнала, 0..255"), "", 255, 1,
     PropertiesValidate_255, radiomodem::rxLevelChanged, -1, reg(6), 0xFFFF, true},
    {"gbCfg_RM_modem", kModem, F::Readout, "edCfg_RM_RX_Level_", ""},
    {"gbCfg_RM_modem", kModem, F::Spin, "edCfg_RM_TX_Level", QT_TRANSLATE_NOOP("pageforms", "Уровень выходного сигнала, 0..255"), "", 255, 1,
     PropertiesValidate_255, radiomodem::txLevelChanged, -1, reg(7), 0xFFFF, true},
    {"gbCfg_RM_modem", kModem, F::Readout, "edCfg_RM_TX_Level_", ""},
    {"gbCfg_RM_modem", kModem, F::Spin, "edCfg_RM_Pre_Carrier", QT_TRANSLATE_NOOP("pageforms", "Предустановка несущей, симв."), "", 65535, 1,
     PropertiesValidate_65535, radiomodem::preCarrierChanged, -1, reg(9), 0xFFFF, true},
    {"gbCfg_RM_modem", kModem, F::Readout, "edCfg_RM_Pre_Carrier_", ""},
    {"gbCfg_RM_modem", kModem, F::Check, "edCfg_RM_TX_Inv", QT_TRANSLATE_NOOP("pageforms", "Инвертировать передаваемый сигнал"), "", 0, 1,
     nullptr, nullptr, -1, reg(11), 0x0010},
    {"gbCfg_RM_modem", kModem, F::Check, "edCfg_RM_RX_Inv", QT_TRANSLATE_NOOP("pageforms", "Инвертировать принимаемый сигнал"), "", 0, 1,
     nullptr, nullptr, -1, reg(11), 0x0020},
    {"gbCfg_RM_modem", kModem, F::Check, "edCfg_RM_CD_used", QT_TRANSLATE_NOOP("pageforms", "Использовать сигнал \"Carrier Detect\" (CD)"), "", 0, 1,
     nullptr, radiomodem::carrierDetectChanged, -1, reg(11), 0x0040},
    {"gbCfg_RM_modem", kModem, F::Spin, "edCfg_RModem_HWCD_Delay_Time", QT_TRANSLATE_NOOP("pageforms", "Время стабилизации несущей (при апп. обнаружении), симв."), "lblCfg_RModem_HWCD_Delay_Time", 255, 1,
     PropertiesValidate_255, radiomodem::hwcdDelayChanged, -1, reg(10), 0x00FF},
    {"gbCfg_RM_modem", kModem, F::Readout, "edCfg_RModem_HWCD_Delay_Time_", ""},
    {"gbCfg_RM_modem", kModem, F::Spin, "edCfg_RModem_SoftCD_Nbr_Symb", QT_TRANSLATE_NOOP("pageforms", "Количество синхросимволов при программном обнаружении несущей"), "lblCfg_RModem_SoftCD_Nbr_Symb", 255, 1,
     PropertiesValidate_255, nullptr, -1, reg(10), 0xFF00},
    {"gbCfg_RM_clock", kClock, F::Clock, "btnClock_43", ""},
};
// clang-format on

} // namespace

namespace radiomodem {

// This is the same table that showRegister and applyRegister pass to controltable.
controltable::Table controlTable() { return kControls; }

void build(PageStore &s, const QString &page)
{
    // Edit controls start with the text "0" from addControl.
    for (const char *e : {"edCfg_RM_tnp", "edCfg_RM_RTU", "edCfg_RM_gate_from", "edCfg_RM_gate_to", "edCfg_RM_trm",
                          "edCfg_RM_RX_Level", "edCfg_RM_TX_Level", "edCfg_RM_Pre_Carrier",
                          "edCfg_RModem_HWCD_Delay_Time", "edCfg_RModem_SoftCD_Nbr_Symb"})
        s.addControl(e, Kind::Edit, page);
    for (const char *r : {"edCfg_RM_trm_", "edCfg_RM_RX_Level_", "edCfg_RM_TX_Level_", "edCfg_RM_Pre_Carrier_",
                          "edCfg_RModem_HWCD_Delay_Time_"})
        s.addControl(r, Kind::Readout, page);
    // Only the first four protocol items of the link block are offered on this page.
    s.addControl("edCfg_RM_Protocol", Kind::List, page, linkblock::protocolItems().mid(0, 4));
    // Indexes 0 to 2 of this list correspond to rate codes 6 to 8 in register 11.
    s.addControl("edCfg_RM_baudrate", Kind::List, page, {"4800", "9600", "19200"});
    for (const char *b : {"edCfg_RM_Dis_Retrans", "edCfg_RM_ExtendedRetON", "edCfg_RM_TX_Inv", "edCfg_RM_RX_Inv",
                          "edCfg_RM_CD_used", "_edCfg_RM_gate_f_send"})
        s.addControl(b, Kind::Check, page);
    for (const char *l : {"lblCfg_RM_gate_range", "lblCfg_RM_RTU", "lblCfg_RM_tnp", "lblCfg_RModem_HWCD_Delay_Time",
                          "lblCfg_RModem_SoftCD_Nbr_Symb"})
        s.addControl(l, Kind::Label, page);
    s.addControl("gbCfg_RM_gate", Kind::Group, page);
    s.addControl("Grid_Retr_43", Kind::View, page);
    // These run after all controls exist, so the starting values set the initial flags and the
    // retransmission view.
    protocolChanged(s);
    carrierDetectChanged(s);
    retransChanged(s);
}

void showRegister(PageStore &s, std::uint32_t a, std::uint16_t v)
{
    // When the table handles the register, the level registers at offsets 6 and 7 also refresh
    // their readouts.
    if (controltable::showNumber(s, kControls, a, v)) {
        if (a == std::uint32_t(reg(6)))
            rxLevelChanged(s);
        else if (a == std::uint32_t(reg(7)))
            txLevelChanged(s);
        return;
    }
    switch (int(a) - reg(0)) {
    case 0:
        // The v.1 check is on when bit 4 is clear: 0x0012 clears the check and selects protocol 2.
        s.control("edCfg_RM_Dis_Retrans").checked = (v & 0x10) == 0;
        linkblock::selectProtocol(s, "RM", v & 7);
        break;
    // The register counts tens of milliseconds, so 50 shows "500".
    case 1: s.setText("edCfg_RM_tnp", QString::number(quint32(v) * 10)); break;
    // A value of 5 shows "05".
    case 2: s.setText("edCfg_RM_RTU", pagevalues::padZeros(QString::number(v), 2)); break;
    // Two byte fields share this register: 0x0A05 shows a delay of 5 and a symbol count of 10.
    case 10:
        s.setText("edCfg_RModem_HWCD_Delay_Time", QString::number(v & 0xFF));
        s.setText("edCfg_RModem_SoftCD_Nbr_Symb", QString::number(v >> 8));
        break;
    case 11:
        // Rate codes 6, 7 and 8 select 4800, 9600 and 19200. Any other code leaves no selection
        // and an empty text.
        s.control("edCfg_RM_baudrate").setIndex(int(v & 0xF) - 6);
        s.control("edCfg_RM_TX_Inv").checked = (v >> 4) & 1;
        s.control("edCfg_RM_RX_Inv").checked = (v >> 5) & 1;
        s.control("edCfg_RM_CD_used").checked = (v >> 6) & 1;
        // The CD bit decides which of the two carrier fields is enabled, so the rule reruns after
        // the bits are shown.
        carrierDetectChanged(s);
        break;
    // Any low byte other than 3 means off.
    case 12: s.control("edCfg_RM_ExtendedRetON").checked = (v & 0xFF) == 3; break;
    default: break;
    }
}

void applyRegister(const PageStore &s, std::uint32_t a, std::uint16_t &v)
{
    // Returns early when the table handled the register; otherwise the packed or scaled registers
    // below are built from several controls.
    if (controltable::applyNumber(s, kControls, a, v))
        return;
    switch (int(a) - reg(0)) {
    case 0: {
        const int index = s.control("edCfg_RM_Protocol").index;
        // Without a protocol selection, the current low three bits are kept. Bit 4 is set when the
        // v.1 check is off, and all other bits come out 0: index 1 with the check on gives 0x0001,
        // and with it off 0x0011.
        v = std::uint16_t((index < 0 ? (v & 7) : index) | (s.control("edCfg_RM_Dis_Retrans").checked ? 0 : 0x10));
        break;
    }
    // intOf throws WgError on a non-integer text. "505" gives 50 and the remainder is lost.
    case 1: v = std::uint16_t(s.intOf("edCfg_RM_tnp") / 10); break;
    case 2: v = std::uint16_t(s.intOf("edCfg_RM_RTU")); break;
    case 8: v = 128; break;   // no control: always 128
    case 10:
        // Each field keeps only its low byte, so a count of 10 and a delay of 5 give 0x0A05.
        v = std::uint16_t(((s.intOf("edCfg_RModem_SoftCD_Nbr_Symb") & 0xFF) << 8)
                          | (s.intOf("edCfg_RModem_HWCD_Delay_Time") & 0xFF));
        break;
    case 11: {
        const int baud = s.control("edCfg_RM_baudrate").index;
        // Without a rate selection, the current code is kept. Bits above bit 6 come out 0.
        const int code = baud < 0 ? (v & 0xF) : baud + 6;
        v = std::uint16_t(code | (s.control("edCfg_RM_TX_Inv").checked ? 0x10 : 0)
                          | (s.control("edCfg_RM_RX_Inv").checked ? 0x20 : 0)
                          | (s.control("edCfg_RM_CD_used").checked ? 0x40 : 0));
        break;
    }
    // Writes the whole register, so its high byte is cleared.
    case 12: v = s.control("edCfg_RM_ExtendedRetON").checked ? 3 : 0; break;
    default: break;
    }
}

// The v.1 check is disabled for WGXR and enabled for every other module type.
void typeChanged(PageStore &s) { s.setEnabled("edCfg_RM_Dis_Retrans", s.moduleType != ModuleType::WGXR); }

void protocolChanged(PageStore &s) { linkblock::protocolRule(s, "RM"); }

void retransChanged(PageStore &s)
{
    const bool v1 = s.control("edCfg_RM_Dis_Retrans").checked;
    const bool v2 = s.control("edCfg_RM_ExtendedRetON").checked;
    // The view is shown when either mode is on, and its text names the grid it displays.
    PageControl &view = s.control("Grid_Retr_43");
    view.visible = v1 || v2;
    if (v1) {
        view.text = QStringLiteral("TV_WG_43_Ret");
        s.setEnabled("edCfg_RM_ExtendedRetON", false);
        if (s.moduleType == ModuleType::WG43)
            s.setEnabled("edCfg_RM_Dis_Retrans", true);
    }
    // When both are checked, which register values can cause, this branch runs last: the v.2 grid
    // is shown and the v.1 check is disabled.
    if (v2) {
        view.text = QStringLiteral("TV_WG_43_ExtendedRet");
        s.setEnabled("edCfg_RM_ExtendedRetON", true);
        s.setEnabled("edCfg_RM_Dis_Retrans", false);
    }
    // The v.1 check is re-enabled only for WG43. For other types its flag stays as other rules
    // left it.
    if (!v1 && !v2) {
        s.setEnabled("edCfg_RM_ExtendedRetON", true);
        if (s.moduleType == ModuleType::WG43)
            s.setEnabled("edCfg_RM_Dis_Retrans", true);
    }
}

void carrierDetectChanged(PageStore &s)
{
    const bool cd = s.control("edCfg_RM_CD_used").checked;
    // With CD on, the hardware delay fields are enabled and the soft-detect fields disabled, and
    // the other way round with CD off.
    s.setEnabled("lblCfg_RModem_SoftCD_Nbr_Symb", !cd);
    s.setEnabled("edCfg_RModem_SoftCD_Nbr_Symb", !cd);
    s.setEnabled("lblCfg_RModem_HWCD_Delay_Time", cd);
    s.setEnabled("edCfg_RModem_HWCD_Delay_Time", cd);
    // The readout's disabled text colour is set by name, independently of its own enabled flag.
    s.control("edCfg_RModem_HWCD_Delay_Time_").disabledTextColor = cd ? QStringLiteral("clBtnText") : QStringLiteral("clBtnShadow");
}

// linkblock::charTimeReadout computes each time readout from its field and the rate list, so a
// rate change must redo all three.
void trmChanged(PageStore &s) { linkblock::charTimeReadout(s, "edCfg_RM_trm", "edCfg_RM_baudrate", "edCfg_RM_trm_", false); }

void preCarrierChanged(PageStore &s)
{
    linkblock::charTimeReadout(s, "edCfg_RM_Pre_Carrier", "edCfg_RM_baudrate", "edCfg_RM_Pre_Carrier_", false);
}

void hwcdDelayChanged(PageStore &s)
{
    linkblock::charTimeReadout(s, "edCfg_RModem_HWCD_Delay_Time", "edCfg_RM_baudrate", "edCfg_RModem_HWCD_Delay_Time_", false);
}

// Reruns every rule that reads the rate list, plus the retransmission rule.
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
    // The readout keeps its old text when the level is not an integer. Level 0 gives (0 + 5) / 33,
    // shown as "0.15 В" with '.' as separator.
    if (pagevalues::parseInt(s.control("edCfg_RM_RX_Level").text, v))
        s.setText("edCfg_RM_RX_Level_", pagevalues::fixed2((double(v) * 1950.0 + 5.0) / 33.0) + QString::fromUtf8(QT_TRANSLATE_NOOP("core", " В")));
}

void txLevelChanged(PageStore &s)
{
    qint64 v = 0;
    // Level 0 gives 165000 / 10 = "16500.00 В", and level 1 gives 165000 / 3910, shown as "42.20
    // В".
    if (pagevalues::parseInt(s.control("edCfg_RM_TX_Level").text, v))
        s.setText("edCfg_RM_TX_Level_", pagevalues::fixed2(165000.0 / (double(v) * 3900.0 + 10.0)) + QString::fromUtf8(QT_TRANSLATE_NOOP("core", " В")));
}

} // namespace radiomodem
