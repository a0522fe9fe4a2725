// The data-exchange pages (IO Scanner, IOSSD, data log, usage map) shown from an arbitrary
// image and written back. Input: byte 0 picks the module type, byte 1 which areas the image
// holds (bit 0 the IO Scanner header at 0xC100, bit 1 the descriptors at 0xC200, bit 2 the
// IOSSD table at 0xE800, bit 3 one more block overlapping the descriptors); the rest fills the
// blocks in that order with big-endian registers, each block as long as the bytes allow up to
// its area size (so a short input gives short or empty blocks).
#include "FuzzSupport.h"

#include "pages/DataExchangePages.h"
#include "pages/IossdModel.h"
#include "service/WgError.h"

namespace {

constexpr int kTypes[] = {3, 4, 5, 7, 8, 6, 0};

void addBlock(TDataw &image, std::uint16_t start, std::size_t maxLength, FuzzInput &in)
{
    TDatawRec b;
    b.Start = start;
    while (b.Values.size() < maxLength && in.left() >= 2)
        b.Values.push_back(in.word());
    image.push_back(std::move(b));
}

// Shows the image and writes the pages back into it, as leaving the pages does.
TDataw showAndApply(const TDataw &source, int moduleType)
{
    TDataw image = source;
    DataExchangePages pages;
    pages.refresh(image, moduleType);
    pages.toJson();
    const bool applied = pages.apply(image, moduleType);
    if (!applied)
        FUZZ_CHECK(!pages.lastError().isEmpty());
    try {
        pages.iossd().Apply_IOSSD(image);
    } catch (const WgError &) {
    }
    return image;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzzSetUp();
    FuzzInput in(data, size);
    const int moduleType = kTypes[in.byte() % std::size(kTypes)];
    const std::uint8_t areas = in.byte();

    TDataw image;
    if (areas & 1)
        addBlock(image, 0xC100, 256, in);
    if (areas & 2)
        addBlock(image, 0xC200, 0xD000 - 0xC200, in);
    if (areas & 4)
        addBlock(image, 0xE800, 0xEC00 - 0xE800, in);
    if (areas & 8)
        addBlock(image, std::uint16_t(0xC200 + in.byte() * 16), 64, in);

    const TDataw once = showAndApply(image, moduleType);
    // Written-back pages shown again write back the same image.
    const TDataw twice = showAndApply(once, moduleType);
    FUZZ_CHECK(twice == once);
    return 0;
}
