#include "pages/Wg41Page.h"

#include "config/ImageRanges.h"
#include "config/RegisterMap.h"
#include "pages/ComPortPage.h"

namespace wg41 {

void refresh(PageStore &s, TDataw &image)
{
    // The COM port uses twelve of the link block's registers.
    imageranges::ensureRanges(image, {{regmap::kSystem.first, regmap::kSystem.size()}, {regmap::kSystemBus.first, regmap::kSystemBus.size()}, {regmap::kPortLink.first, 12}});
    comport::refresh(s, image);
}

void apply(const PageStore &s, TDataw &image) { comport::apply(s, image); }

} // namespace wg41
