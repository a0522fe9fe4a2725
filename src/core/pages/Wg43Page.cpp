/*
 * Refreshes and applies the WG-43 page by walking the register image and routing each register.
 * The first register of each retransmission table goes to retrans with its index, so that table is
 * read or written from there on. Every other port link register goes to radiomodem.
 */
#include "pages/Wg43Page.h"

#include "config/ImageRanges.h"
#include "config/RegisterMap.h"
#include "pages/PageStore.h"
#include "pages/RadioModemPage.h"
#include "pages/Retransmission.h"
#include "service/Log.h"
#include "service/WgError.h"
#include "service/ModuleTypes.h"

namespace {
// Only the start of each table is claimed; the table's later registers are handled through that
// one call.
bool ours(std::uint32_t a)
{
    return regmap::kPortLink.contains(a) || a == regmap::kRetransmissionV1.first || a == regmap::kRetransmissionExtended.first;
}
} // namespace

namespace wg43 {

void refresh(PageStore &s, TDataw &image)
{
    imageranges::ensureRanges(image, {{regmap::kSystem.first, regmap::kSystem.size()}, {regmap::kSystemBus.first, regmap::kSystemBus.size()}, {regmap::kPortLink.first, regmap::kPortLink.size()}});
    Update_diap_cfg(image);
    imageranges::walkImage(image, [&](std::uint32_t a, TDatawRec &b, std::size_t k) {
        if (!ours(a))
            return;
        if (a == regmap::kRetransmissionV1.first)
            retrans::showV1(s, b, k);
        else if (a == regmap::kRetransmissionExtended.first)
            retrans::showExtended(s, b, k);
        else
            radiomodem::showRegister(s, a, b.Values[k]);
    });
    radiomodem::rateChanged(s);   // the readouts follow the rate just shown
}

void apply(PageStore &s, TDataw &image)
{
    try {
        // Packing first moves each route's nodes to its front and recounts its length before
        // applyExtended reads the grid.
        retrans::packRoutes(s);
        imageranges::walkImage(image, [&](std::uint32_t a, TDatawRec &b, std::size_t k) {
            if (!ours(a))
                return;
            if (a == regmap::kRetransmissionV1.first) {
                // On other module types the v.1 registers in the image keep their values.
                if (s.moduleType == ModuleType::WG43)
                    retrans::applyV1(s, b, k);
            } else if (a == regmap::kRetransmissionExtended.first) {
                retrans::applyExtended(s, b, k);
            } else {
                radiomodem::applyRegister(s, a, b.Values[k]);
            }
        });
    } catch (const WgError &e) {
        logError(e.message(), QStringLiteral("TfrmMain.Apply_WG_43"));
    }
}

} // namespace wg43
