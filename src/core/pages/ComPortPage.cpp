/*
 * Binds the COM port link block of the register image to the page's controls. kControls gives each
 * field its register and bit mask. refresh walks the image and shows each register of the block
 * through that table, or else through the shared link-block helpers; apply runs the same path in
 * reverse. The protocol register is also handled by hand in both directions, because it carries
 * the retransmission-off bit whose box decides whether the Grid_Retr_41 view is shown. build
 * creates the box and the view that refresh and apply then look up.
 */
#include "pages/ComPortPage.h"

#include "config/ImageRanges.h"
#include "pages/LinkBlock.h"
#include "pages/PageStore.h"
#include "pages/PageValues.h"

#include <QtGlobal>

using controltable::ControlSpec;
using F = controltable::Field;

namespace {

// The COM port uses the link block's first twelve registers.
constexpr bool ours(std::uint32_t a) { return a >= regmap::kPortLink.first && a < regmap::kPortLink.first + 12u; }

// Register `offset` of the COM port link block.
constexpr int link(int offset) { return int(regmap::kPortLink.first) + offset; }

// Group box titles are padded with spaces; the clock title is not.
const char *const kLink = QT_TRANSLATE_NOOP("pageforms", " COM порт ");
const char *const kGate = QT_TRANSLATE_NOOP("pageforms", " Шлюз ");
const char *const kMultimaster = QT_TRANSLATE_NOOP("pageforms", " Мультимастер ");
const char *const kPort = QT_TRANSLATE_NOOP("pageforms", " Параметры порта ");
const char *const kRetrans = QT_TRANSLATE_NOOP("pageforms", " Ретрансляция ");
const char *const kClock = QT_TRANSLATE_NOOP("pageforms", "Часы реального времени");

// clang-format off
const ControlSpec kControls[] = {
    {"gbCfg_COM_link", kLink, F::List, "edCfg_COM_Protocol", QT_TRANSLATE_NOOP("pageforms", "Протокол"), "", 0, 1,
     nullptr, comport::protocolChanged, -1, link(0), 0x0007},
    {"gbCfg_COM_link", kLink, F::Spin, "edCfg_COM_tnp", QT_TRANSLATE_NOOP("pageforms", "Таймаут неактивности порта, мс"), "lblCfg_COM_tnp", 655350, 10,
     edCfg_WDT_PeriodPropertiesValidate, nullptr, -1, link(1)},
    {"gbCfg_COM_link", kLink, F::Digits, "edCfg_COM_RTU", QT_TRANSLATE_NOOP("pageforms", "Адрес в сети Modbus (RTU)"), "lblCfg_COM_RTU", 5, 1,
     controltable::padTo2, nullptr, -1, link(2)},
    {"gbCfg_COM_link", kLink, F::Spin, "edCfg_COM_trm", QT_TRANSLATE_NOOP("pageforms", "Таймаут в режиме Master, симв."), "", 65535, 1,
     PropertiesValidate_65535, nullptr, -1, link(5), 0xFFFF, true},
    {"gbCfg_COM_gate", kGate, F::RangeFrom, "edCfg_COM_gate_from", QT_TRANSLATE_NOOP("pageforms", "Диапазон адресов:"), "lblCfg_COM_gate_range", 255, 1,
     PropertiesValidate_255, nullptr, -1, link(3), 0xFFFF, true, "Шлюз: диапазон адресов c"},
    {"gbCfg_COM_gate", kGate, F::RangeTo, "edCfg_COM_gate_to", "", "", 255, 1,
     PropertiesValidate_255, nullptr, -1, link(4), 0xFFFF, true, "Шлюз: диапазон адресов по"},
    {"gbCfg_COM_gate", kGate, F::Check, "_edCfg_COM_gate_f_send", QT_TRANSLATE_NOOP("pageforms", "Передача принятых пакетов")},
    {"gbCfg_COM_mm", kMultimaster, F::Spin, "edCfg_COM_mm_RTU", QT_TRANSLATE_NOOP("pageforms", "Номер мастера в сети"), "", 255, 1,
     PropertiesValidate_255, nullptr, -1, link(6), 0xFFFF, true},
    {"gbCfg_COM_mm", kMultimaster, F::Spin, "edCfg_COM_mm_count", QT_TRANSLATE_NOOP("pageforms", "Количество мастеров в сети"), "", 255, 1,
     PropertiesValidate_255, nullptr, -1, link(7), 0xFFFF, true},
    {"gbCfg_COM_mm", kMultimaster, F::Spin, "edCfg_COM_mm_width", QT_TRANSLATE_NOOP("pageforms", "Ширина окна, симв."), "", 65535, 1,
     PropertiesValidate_65535, nullptr, -1, link(8), 0xFFFF, true},
    {"gbCfg_COM_port", kPort, F::List, "edCfg_COM_com_baudrate", QT_TRANSLATE_NOOP("pageforms", "Скорость, бит/сек"), "", 0, 1,
     nullptr, nullptr, -1, link(11), 0x000F},
    {"gbCfg_COM_port", kPort, F::List, "edCfg_COM_com_parity", QT_TRANSLATE_NOOP("pageforms", "Четность"), "", 0, 1,
     nullptr, nullptr, -1, link(11), 0x0030},
    {"gbCfg_COM_port", kPort, F::Spin, "edCfg_COM_com_preRTS", QT_TRANSLATE_NOOP("pageforms", "Предустановка RTS, симв."), "", 65535, 1,
     PropertiesValidate_65535, nullptr, -1, link(9), 0xFFFF, true},
    {"gbCfg_COM_port", kPort, F::Spin, "edCfg_COM_com_udRTS", QT_TRANSLATE_NOOP("pageforms", "Удержание RTS, симв."), "", 65535, 1,
     PropertiesValidate_65535, nullptr, -1, link(10), 0xFFFF, true},
    // Bit 4 of the protocol register is set when retransmission is off.
    {"gbCfg_COM_retr", kRetrans, F::Check, "edCfg_COM_Dis_Retrans", QT_TRANSLATE_NOOP("pageforms", "Ретрансляция включена"), "", 0, 1,
     nullptr, comport::retransChanged, -1, link(0), 0x0010},
    {"gbCfg_COM_clock", kClock, F::Clock, "btnClock_41", ""},
};
// clang-format on

} // namespace

namespace comport {

// Returns the rows of kControls in the order shown, with the clock button last.
controltable::Table controlTable() { return kControls; }

// The shared link controls come first. The retransmission view starts hidden, and protocolChanged
// then applies the protocol rule once so the page starts consistent.
void build(PageStore &s, const QString &page)
{
    linkblock::addControls(s, "COM", page);
    s.addControl("edCfg_COM_Dis_Retrans", PageControl::Kind::Check, page);
    s.addControl("Grid_Retr_41", PageControl::Kind::View, page);
    s.control("Grid_Retr_41").visible = false;
    protocolChanged(s);
}

void refresh(PageStore &s, TDataw &image)
{
    imageranges::walkImage(image, [&](std::uint32_t a, TDatawRec &b, std::size_t k) {
        if (!ours(a))
            return;
        // The box is checked when bit 4 is clear, because a set bit means retransmission is off.
        const std::uint16_t v = b.Values[k];
        if (a == regmap::kPortLink.first)
            s.control("edCfg_COM_Dis_Retrans").checked = (v & 0x10) == 0;
        // A register that kControls does not map is passed to the link block by its offset within
        // the block.
        if (!controltable::showNumber(s, kControls, a, v))
            linkblock::showRegister(s, "COM", int(a - regmap::kPortLink.first), v);
        // It runs again after the walk, so the view follows the box even when the image holds no
        // protocol register.
        if (a == regmap::kPortLink.first)
            retransChanged(s);
    });
    retransChanged(s);
}

void apply(const PageStore &s, TDataw &image)
{
    imageranges::walkImage(image, [&](std::uint32_t a, TDatawRec &b, std::size_t k) {
        if (!ours(a))
            return;
        std::uint16_t &v = b.Values[k];
        if (a == regmap::kPortLink.first) {
            // A protocol outside the list keeps its bits.
            const int index = s.control("edCfg_COM_Protocol").index;
            // Only bits 0..2 (protocol) and bit 4 (retransmission off) are rebuilt; all other bits
            // of the register are cleared. Example: index 2 with the box unchecked gives 0x12.
            v = std::uint16_t((index < 0 ? (v & 7) : index) | (s.control("edCfg_COM_Dis_Retrans").checked ? 0 : 0x10));
        } else if (!controltable::applyNumber(s, kControls, a, v)) {
            linkblock::applyRegister(s, "COM", int(a - regmap::kPortLink.first), v);
        }
    });
}

void protocolChanged(PageStore &s) { linkblock::protocolRule(s, "COM"); }

// The retransmission table view is visible exactly when the box is checked.
void retransChanged(PageStore &s) { s.setVisible("Grid_Retr_41", s.control("edCfg_COM_Dis_Retrans").checked); }

} // namespace comport
