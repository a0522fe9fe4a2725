/*
 * Maps the WG-42 network settings between the register image and the cxTS_Cfg_42 form. These are
 * the port time-out, the unit number, and the four IP octets held two to a register at offsets 3
 * and 4 of the port link block. refresh and apply give each register to the control table first,
 * and fall back to a switch on the register's offset in the block when the table does not claim
 * it.
 */
#include "pages/Wg42Page.h"

#include "config/ImageRanges.h"
#include "pages/PageStore.h"
#include "pages/PageValues.h"

#include <QtGlobal>

using controltable::ControlSpec;
using F = controltable::Field;

namespace {

// Offsets count from kPortLink.first. Addresses before the block give negative offsets and fall to
// the switch's default.
constexpr int reg(int offset) { return int(regmap::kPortLink.first) + offset; }

const char *const kProtocol = QT_TRANSLATE_NOOP("pageforms", "Протокол");
const char *const kPort = QT_TRANSLATE_NOOP("pageforms", "Порт");

// The IP address shows its first octet first: octet n is byte n of the two address registers.
// Reports name the octets by their objectNames. An octet above 255 is refused rather than cut.
// clang-format off
const ControlSpec kControls[] = {
    {"gbCfg_42_proto", kProtocol, F::Spin, "edCfg_42_tnp", QT_TRANSLATE_NOOP("pageforms", "Таймаут неактивности порта, мс"), "", 655350, 10,
     edCfg_WDT_PeriodPropertiesValidate, nullptr, -1, reg(1)},
    {"gbCfg_42_proto", kProtocol, F::Digits, "edCfg_42_Unit_ID", QT_TRANSLATE_NOOP("pageforms", "Адрес в сети Modbus (Unit Id)"), "", 5, 1,
     controltable::padTo2, nullptr, -1, reg(2), 0xFFFF, true},
    {"gbCfg_42_port", kPort, F::Octet, "edCfg_42_IP_Addr_3", QT_TRANSLATE_NOOP("pageforms", "IP адрес:"), "", 3, 1,
     controltable::padTo2, nullptr, 255, reg(4), 0xFF00, false, ""},
    {"gbCfg_42_port", kPort, F::Octet, "edCfg_42_IP_Addr_2", "", "", 3, 1,
     controltable::padTo2, nullptr, 255, reg(4), 0x00FF},
    {"gbCfg_42_port", kPort, F::Octet, "edCfg_42_IP_Addr_1", "", "", 3, 1,
     controltable::padTo2, nullptr, 255, reg(3), 0xFF00},
    {"gbCfg_42_port", kPort, F::Octet, "edCfg_42_IP_Addr_0", "", "", 3, 1,
     controltable::padTo2, nullptr, 255, reg(3), 0x00FF},
};
// clang-format on

} // namespace

namespace wg42 {

controltable::Table controlTable() { return kControls; }

void build(PageStore &s)
{
    for (const char *e : {"edCfg_42_tnp", "edCfg_42_Unit_ID", "edCfg_42_IP_Addr_0", "edCfg_42_IP_Addr_1",
                          "edCfg_42_IP_Addr_2", "edCfg_42_IP_Addr_3"})
        s.addControl(e, PageControl::Kind::Edit, "cxTS_Cfg_42");
}

void refresh(PageStore &s, TDataw &image)
{
    // Only the link block's first five registers are ensured: offsets 0..4, the last of which
    // holds octets 2 and 3.
    imageranges::ensureRanges(image, {{regmap::kSystem.first, regmap::kSystem.size()},
                                      {regmap::kSystemBus.first, regmap::kSystemBus.size()},
                                      {regmap::kPortLink.first, 5}});
    imageranges::walkImage(image, [&](std::uint32_t a, TDatawRec &b, std::size_t k) {
        const std::uint16_t v = b.Values[k];
        if (controltable::showNumber(s, kControls, a, v))
            return;
        // Example: offset 3 holding 0x0A0B shows octet 0 as 11 and octet 1 as 10. The time-out
        // register counts 10 ms steps, so 30 shows "300".
        switch (int(a) - reg(0)) {
        case 1: s.setText("edCfg_42_tnp", QString::number(quint32(v) * 10)); break;
        case 3:
            s.setText("edCfg_42_IP_Addr_0", QString::number(v & 0xFF));
            s.setText("edCfg_42_IP_Addr_1", QString::number(v >> 8));
            break;
        case 4:
            s.setText("edCfg_42_IP_Addr_2", QString::number(v & 0xFF));
            s.setText("edCfg_42_IP_Addr_3", QString::number(v >> 8));
            break;
        default: break;
        }
    });
}

void apply(const PageStore &s, TDataw &image)
{
    // Octet boxes have no upper limit: only their low byte is stored so a neighbour stays intact.
    auto octets = [&](const char *low, const char *high) {
        // Example: boxes of 300 and 1 pack as 44 | 1 << 8 = 0x012C.
        return std::uint16_t((s.intOf(low) & 0xFF) | ((s.intOf(high) & 0xFF) << 8));
    };
    imageranges::walkImage(image, [&](std::uint32_t a, TDatawRec &b, std::size_t k) {
        std::uint16_t &v = b.Values[k];
        if (controltable::applyNumber(s, kControls, a, v))
            return;
        switch (int(a) - reg(0)) {
        // Division truncates, so 305 ms stores 30.
        case 1: v = std::uint16_t(s.intOf("edCfg_42_tnp") / 10); break;
        case 3: v = octets("edCfg_42_IP_Addr_0", "edCfg_42_IP_Addr_1"); break;
        case 4: v = octets("edCfg_42_IP_Addr_2", "edCfg_42_IP_Addr_3"); break;
        default: break;
        }
    });
}

} // namespace wg42
