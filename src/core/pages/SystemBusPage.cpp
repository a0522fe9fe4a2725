/*
 * Maps the system settings and the system bus link block between the register image and the
 * TS_System form. kControls describes the form's controls. refresh and apply walk the image
 * register by register. They handle the power time-out and watchdog registers directly, and give
 * other system bus registers to the control table first and to linkblock when the table does not
 * claim them. build registers the edits, link block controls and readouts that refresh and
 * charTimesChanged write, and refresh ends by recomputing the readouts from the values it has just
 * shown.
 */
#include "pages/SystemBusPage.h"

#include "config/ImageRanges.h"
#include "pages/LinkBlock.h"
#include "pages/PageStore.h"
#include "pages/PageValues.h"

#include <QtGlobal>

using controltable::ControlSpec;
using F = controltable::Field;

namespace {

constexpr int none = controltable::kNoRegister;
// Register `offset` of the system bus link block.
constexpr int link(int offset) { return int(regmap::kSystemBus.first) + offset; }

const char *const kSystem = QT_TRANSLATE_NOOP("pageforms", " Система ");
const char *const kLink = QT_TRANSLATE_NOOP("pageforms", " Системная шина ");
const char *const kGate = QT_TRANSLATE_NOOP("pageforms", "Шлюз");
const char *const kMultimaster = QT_TRANSLATE_NOOP("pageforms", " Мультимастер ");
const char *const kPort = QT_TRANSLATE_NOOP("pageforms", " COM порт ");

// clang-format off
const ControlSpec kControls[] = {
    {"gbCfg_System", kSystem, F::Spin, "edCfg_PowerTimeout", QT_TRANSLATE_NOOP("pageforms", "Задержка старта устройства при подаче питания, мс"), "", 2550, 10,
     edCfg_PowerTimeoutPropertiesValidate, nullptr, -1, regmap::kSystem.first},
    {"gbCfg_System", kSystem, F::Spin, "edCfg_WDT_Period", QT_TRANSLATE_NOOP("pageforms", "Период сторожевого таймера для приложения, мс"), "", 655350, 10,
     edCfg_WDT_PeriodPropertiesValidate, nullptr, -1, regmap::kSystem.first + 1},
    {"gbCfg_ZEBUS_link", kLink, F::List, "edCfg_ZEBUS_Protocol", QT_TRANSLATE_NOOP("pageforms", "Протокол"), "", 0, 1,
     nullptr, systembus::protocolChanged, -1, link(0), 0x0007},
    {"gbCfg_ZEBUS_link", kLink, F::Spin, "edCfg_ZEBUS_tnp", QT_TRANSLATE_NOOP("pageforms", "Таймаут неактивности порта, мс"), "lblCfg_ZEBUS_tnp", 655350, 10,
     edCfg_WDT_PeriodPropertiesValidate, nullptr, -1, link(1)},
    {"gbCfg_ZEBUS_link", kLink, F::Digits, "edCfg_ZEBUS_RTU", QT_TRANSLATE_NOOP("pageforms", "Адрес в сети Modbus (RTU)"), "lblCfg_ZEBUS_RTU", 5, 1,
     controltable::padTo2, nullptr, -1, link(2)},
    {"gbCfg_ZEBUS_link", kLink, F::Spin, "edCfg_ZEBUS_trm", QT_TRANSLATE_NOOP("pageforms", "Таймаут в режиме Master, симв"), "", 65535, 1,
     PropertiesValidate_65535, systembus::charTimesChanged, -1, link(5), 0xFFFF, true},
    {"gbCfg_ZEBUS_link", kLink, F::Readout, "edCfg_ZEBUS_trm_ms", ""},
    {"gbCfg_ZEBUS_gate", kGate, F::RangeFrom, "edCfg_ZEBUS_gate_from", QT_TRANSLATE_NOOP("pageforms", "Диапазон адресов:"), "lblCfg_ZEBUS_gate_range", 255, 1,
     PropertiesValidate_255, nullptr, -1, link(3), 0xFFFF, true, "Шлюз: диапазон адресов c"},
    {"gbCfg_ZEBUS_gate", kGate, F::RangeTo, "edCfg_ZEBUS_gate_to", "", "", 255, 1,
     PropertiesValidate_255, nullptr, -1, link(4), 0xFFFF, true, "Шлюз: диапазон адресов по"},
    {"gbCfg_ZEBUS_gate", kGate, F::Check, "_edCfg_ZEBUS_gate_f_send", QT_TRANSLATE_NOOP("pageforms", "Передача принятых пакетов")},
    {"gbCfg_ZEBUS_mm", kMultimaster, F::Spin, "edCfg_ZEBUS_mm_RTU", QT_TRANSLATE_NOOP("pageforms", "Номер мастера в сети"), "", 255, 1,
     PropertiesValidate_255, nullptr, -1, link(6), 0xFFFF, true},
    {"gbCfg_ZEBUS_mm", kMultimaster, F::Spin, "edCfg_ZEBUS_mm_count", QT_TRANSLATE_NOOP("pageforms", "Количество мастеров в сети"), "", 255, 1,
     PropertiesValidate_255, nullptr, -1, link(7), 0xFFFF, true},
    {"gbCfg_ZEBUS_mm", kMultimaster, F::Spin, "edCfg_ZEBUS_mm_width", QT_TRANSLATE_NOOP("pageforms", "Ширина окна, симв."), "", 65535, 1,
     PropertiesValidate_65535, nullptr, -1, link(8), 0xFFFF, true},
    {"gbCfg_ZEBUS_com", kPort, F::List, "edCfg_ZEBUS_com_baudrate", QT_TRANSLATE_NOOP("pageforms", "Скорость, бит/сек"), "", 0, 1,
     nullptr, systembus::charTimesChanged, -1, link(11), 0x000F},
    {"gbCfg_ZEBUS_com", kPort, F::List, "edCfg_ZEBUS_com_parity", QT_TRANSLATE_NOOP("pageforms", "Четность"), "", 0, 1,
     nullptr, nullptr, -1, link(11), 0x0030},
    {"gbCfg_ZEBUS_com", kPort, F::Spin, "edCfg_ZEBUS_com_preRTS", QT_TRANSLATE_NOOP("pageforms", "Предустановка RTS, симв."), "", 65535, 1,
     PropertiesValidate_65535, systembus::charTimesChanged, -1, link(9), 0xFFFF, true},
    {"gbCfg_ZEBUS_com", kPort, F::Readout, "edCfg_ZEBUS_com_preRTS_ms", ""},
    {"gbCfg_ZEBUS_com", kPort, F::Spin, "edCfg_ZEBUS_com_udRTS", QT_TRANSLATE_NOOP("pageforms", "Удержание RTS, симв."), "", 65535, 1,
     PropertiesValidate_65535, systembus::charTimesChanged, -1, link(10), 0xFFFF, true},
    {"gbCfg_ZEBUS_com", kPort, F::Readout, "edCfg_ZEBUS_com_udRTS_ms", ""},
};
// clang-format on

} // namespace

namespace systembus {

// The baud rate and parity lists both map to link(11), with 0x000F and 0x0030 in their entries,
// bits that do not overlap. The entries for trm, baud rate, pre-RTS and post-RTS name
// charTimesChanged.
controltable::Table controlTable() { return kControls; }

void build(PageStore &s)
{
    const QString page = QStringLiteral("TS_System");
    s.addControl("edCfg_PowerTimeout", PageControl::Kind::Edit, page);
    s.addControl("edCfg_WDT_Period", PageControl::Kind::Edit, page);
    linkblock::addControls(s, "ZEBUS", page);
    for (const char *r : {"edCfg_ZEBUS_trm_ms", "edCfg_ZEBUS_com_preRTS_ms", "edCfg_ZEBUS_com_udRTS_ms"})
        s.addControl(r, PageControl::Kind::Readout, page);
    // The protocol rule is applied once to the link block controls just added, before any register
    // has been shown.
    protocolChanged(s);
}

void refresh(PageStore &s, TDataw &image)
{
    imageranges::walkImage(image, [&](std::uint32_t a, TDatawRec &b, std::size_t k) {
        const std::uint16_t v = b.Values[k];
        // Both system registers count in 10 ms steps, so a register of 25 shows "250". They are
        // taken here before the control table, which is consulted only for system bus addresses. A
        // bus register the table does not claim goes to linkblock with its offset in the block.
        if (a == regmap::kSystem.first)
            s.setText("edCfg_PowerTimeout", QString::number(quint32(v) * 10));
        else if (a == regmap::kSystem.first + 1u)
            s.setText("edCfg_WDT_Period", QString::number(quint32(v) * 10));
        else if (regmap::kSystemBus.contains(a) && !controltable::showNumber(s, kControls, a, v))
            linkblock::showRegister(s, "ZEBUS", int(a - regmap::kSystemBus.first), v);
    });
    // The readouts are recomputed once, after every register is shown, because each one depends on
    // a count and on the baud rate list, which sit in different registers.
    charTimesChanged(s);
}

void apply(const PageStore &s, TDataw &image)
{
    imageranges::walkImage(image, [&](std::uint32_t a, TDatawRec &b, std::size_t k) {
        std::uint16_t &v = b.Values[k];
        // The boxes are divided by 10 and truncated: 255 ms stores 25, which is 250 ms, and 655350
        // stores 65535, the largest a register holds. Registers outside the system bus block and
        // these two keep their values.
        if (a == regmap::kSystem.first)
            v = std::uint16_t(s.intOf("edCfg_PowerTimeout") / 10);
        else if (a == regmap::kSystem.first + 1u)
            v = std::uint16_t(s.intOf("edCfg_WDT_Period") / 10);
        else if (regmap::kSystemBus.contains(a) && !controltable::applyNumber(s, kControls, a, v))
            linkblock::applyRegister(s, "ZEBUS", int(a - regmap::kSystemBus.first), v);
    });
}

void protocolChanged(PageStore &s) { linkblock::protocolRule(s, "ZEBUS"); }

// All three readouts take the same baud rate list, so a rate change has to refresh all three.
void charTimesChanged(PageStore &s)
{
    linkblock::charTimeReadout(s, "edCfg_ZEBUS_trm", "edCfg_ZEBUS_com_baudrate", "edCfg_ZEBUS_trm_ms", true);
    linkblock::charTimeReadout(s, "edCfg_ZEBUS_com_preRTS", "edCfg_ZEBUS_com_baudrate", "edCfg_ZEBUS_com_preRTS_ms", true);
    linkblock::charTimeReadout(s, "edCfg_ZEBUS_com_udRTS", "edCfg_ZEBUS_com_baudrate", "edCfg_ZEBUS_com_udRTS_ms", true);
}

} // namespace systembus
