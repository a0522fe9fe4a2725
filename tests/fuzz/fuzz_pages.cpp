// The data-exchange pages (IO Scanner, IOSSD, data log, usage map) shown from an arbitrary
// image and written back. Input: byte 0 picks the module type, byte 1 which areas the image
// holds (bit 0 the IO Scanner header at 0xC100, bit 1 the descriptors at 0xC200, bit 2 the
// IOSSD table at 0xE800, bit 3 one more block overlapping the descriptors, bit 4 leaves out
// the neighbours of both areas); the rest fills the blocks in that order with big-endian
// registers, each block as long as the bytes allow up to its area size (so a short input gives
// short or empty blocks).
#include "FuzzSupport.h"

#include "dataexchange/DataExchangeImage.h"
#include "dataexchange/DataExchangePages.h"
#include "dataexchange/IossdModel.h"
#include "service/WgError.h"

#include <algorithm>

namespace {

using enum ModuleType;
constexpr ModuleType kTypes[] = {WG41, WG42, WG43, WGXU, WGXR, WG46, WG01};

void addBlock(TDataw &image, std::uint16_t start, std::size_t maxLength, FuzzInput &in)
{
    TDatawRec b;
    b.Start = start;
    while (b.Values.size() < maxLength && in.left() >= 2)
        b.Values.push_back(in.word());
    image.push_back(std::move(b));
}

// Registers just outside the IO Scanner (0xC100-0xCFFF) and IOSSD (0xE800-0xEBFF) areas: the
// pages must never write there, whatever counts the image holds.
constexpr std::uint32_t kNeighbours[][2] = {{0xC0E0, 0xC100}, {0xD000, 0xD020}, {0xE7F0, 0xE800}, {0xEC00, 0xEC10}};

void addNeighbours(TDataw &image)
{
    for (const auto &range : kNeighbours) {
        TDatawRec b;
        b.Start = std::uint16_t(range[0]);
        for (std::uint32_t a = range[0]; a < range[1]; ++a)
            b.Values.push_back(std::uint16_t(a ^ 0x5A5A));
        image.push_back(std::move(b));
    }
}

void checkNeighbours(const TDataw &before, const TDataw &after)
{
    for (const auto &range : kNeighbours)
        for (std::uint32_t a = range[0]; a < range[1]; ++a) {
            const auto was = dximage::reg(before, a);
            if (was && dximage::reg(after, a) != was) {
                std::fprintf(stderr, "register %04X outside the areas changed\n", unsigned(a));
                FUZZ_CHECK(dximage::reg(after, a) == was);
            }
        }
}

// Shows the image and writes the pages back into it, as leaving the pages does.
TDataw showAndApply(const TDataw &source, ModuleType moduleType)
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

// Where two images part, for the report of a failed property.
void printDifference(const TDataw &a, const TDataw &b)
{
    if (a.size() != b.size())
        std::fprintf(stderr, "blocks: %zu vs %zu\n", a.size(), b.size());
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
        if (a[i].Start != b[i].Start || a[i].Values.size() != b[i].Values.size()) {
            std::fprintf(stderr, "block %zu: %04X x %zu vs %04X x %zu\n", i, a[i].Start, a[i].Values.size(),
                         b[i].Start, b[i].Values.size());
            continue;
        }
        for (std::size_t k = 0; k < a[i].Values.size(); ++k)
            if (a[i].Values[k] != b[i].Values[k])
                std::fprintf(stderr, "register %04X: %04X vs %04X\n", unsigned(a[i].Start + k), a[i].Values[k],
                             b[i].Values[k]);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    fuzzSetUp();
    FuzzInput in(data, size);
    const ModuleType moduleType = kTypes[in.byte() % std::size(kTypes)];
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
    if (!(areas & 16))
        addNeighbours(image);

    // An inconsistent image may settle over two write-backs (a header that counts descriptors
    // the image lacks is written as "on, none", which the next show reads as "off"); after
    // that, showing and writing back must change nothing.
    const TDataw once = showAndApply(image, moduleType);
    checkNeighbours(image, once);
    const TDataw twice = showAndApply(once, moduleType);
    const TDataw thrice = showAndApply(twice, moduleType);
    checkNeighbours(image, thrice);
    if (thrice != twice)
        printDifference(twice, thrice);
    FUZZ_CHECK(thrice == twice);
    return 0;
}
