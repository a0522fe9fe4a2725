#include "pages/Wg41Page.h"

#include "config/ImageRanges.h"
#include "pages/ComPortPage.h"

namespace wg41 {

void refresh(PageStore &s, TDataw &image)
{
    imageranges::ensureRanges(image, {{0xC001, 2}, {0xC020, 12}, {0xC040, 12}});
    comport::refresh(s, image);
}

void apply(const PageStore &s, TDataw &image) { comport::apply(s, image); }

} // namespace wg41
