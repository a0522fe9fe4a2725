#include "pages/SystemBusPage.h"

#include "config/ImageRanges.h"
#include "pages/LinkBlock.h"
#include "pages/PageStore.h"

namespace systembus {

void build(PageStore &s)
{
    const QString page = QStringLiteral("TS_System");
    s.addControl("edCfg_PowerTimeout", PageControl::Kind::Edit, page);
    s.addControl("edCfg_WDT_Period", PageControl::Kind::Edit, page);
    linkblock::addControls(s, "ZEBUS", page);
    for (const char *r : {"edCfg_ZEBUS_trm_ms", "edCfg_ZEBUS_com_preRTS_ms", "edCfg_ZEBUS_com_udRTS_ms"})
        s.addControl(r, PageControl::Kind::Readout, page);
    protocolChanged(s);
}

void refresh(PageStore &s, TDataw &image)
{
    imageranges::walkImage(image, [&](std::uint32_t a, TDatawRec &b, std::size_t k) {
        const std::uint16_t v = b.Values[k];
        if (a == 0xC001)
            s.setText("edCfg_PowerTimeout", QString::number(quint32(v) * 10));
        else if (a == 0xC002)
            s.setText("edCfg_WDT_Period", QString::number(quint32(v) * 10));
        else if (a >= 0xC020 && a <= 0xC02B)
            linkblock::showRegister(s, "ZEBUS", int(a - 0xC020), v);
    });
    charTimesChanged(s);
}

void apply(const PageStore &s, TDataw &image)
{
    imageranges::walkImage(image, [&](std::uint32_t a, TDatawRec &b, std::size_t k) {
        std::uint16_t &v = b.Values[k];
        if (a == 0xC001)
            v = std::uint16_t(s.intOf("edCfg_PowerTimeout") / 10);
        else if (a == 0xC002)
            v = std::uint16_t(s.intOf("edCfg_WDT_Period") / 10);
        else if (a >= 0xC020 && a <= 0xC02B)
            linkblock::applyRegister(s, "ZEBUS", int(a - 0xC020), v);
    });
}

void protocolChanged(PageStore &s) { linkblock::protocolRule(s, "ZEBUS"); }

void charTimesChanged(PageStore &s)
{
    linkblock::charTimeReadout(s, "edCfg_ZEBUS_trm", "edCfg_ZEBUS_com_baudrate", "edCfg_ZEBUS_trm_ms", true);
    linkblock::charTimeReadout(s, "edCfg_ZEBUS_com_preRTS", "edCfg_ZEBUS_com_baudrate", "edCfg_ZEBUS_com_preRTS_ms", true);
    linkblock::charTimeReadout(s, "edCfg_ZEBUS_com_udRTS", "edCfg_ZEBUS_com_baudrate", "edCfg_ZEBUS_com_udRTS_ms", true);
}

} // namespace systembus
