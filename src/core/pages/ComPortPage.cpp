#include "pages/ComPortPage.h"

#include "config/ImageRanges.h"
#include "pages/LinkBlock.h"
#include "pages/PageStore.h"

namespace comport {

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
        if (a < 0xC040 || a > 0xC04B)
            return;
        const std::uint16_t v = b.Values[k];
        if (a == 0xC040)
            s.control("edCfg_COM_Dis_Retrans").checked = (v & 0x10) == 0;
        linkblock::showRegister(s, "COM", int(a - 0xC040), v);
        if (a == 0xC040)
            retransChanged(s);
    });
    retransChanged(s);
}

void apply(const PageStore &s, TDataw &image)
{
    imageranges::walkImage(image, [&](std::uint32_t a, TDatawRec &b, std::size_t k) {
        if (a < 0xC040 || a > 0xC04B)
            return;
        std::uint16_t &v = b.Values[k];
        if (a == 0xC040) {
            // A protocol outside the list keeps its bits.
            const int index = s.control("edCfg_COM_Protocol").index;
            v = std::uint16_t((index < 0 ? (v & 7) : index) | (s.control("edCfg_COM_Dis_Retrans").checked ? 0 : 0x10));
        } else {
            linkblock::applyRegister(s, "COM", int(a - 0xC040), v);
        }
    });
}

void protocolChanged(PageStore &s) { linkblock::protocolRule(s, "COM"); }

void retransChanged(PageStore &s) { s.setVisible("Grid_Retr_41", s.control("edCfg_COM_Dis_Retrans").checked); }

} // namespace comport
