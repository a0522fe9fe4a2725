// The one-sweep merge of a sorted image against the block-by-block merge it replaces, and the
// sort that keeps blocks with the same start in file order.
#include "hexgrid/CfgGrid.h"

#include <QRandomGenerator>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

// The merge as it was: every later block against every earlier survivor, erased on merging.
void referenceMerge(TDataw &image)
{
    // grow widens keep to [s, e). It zero-fills the span, copies other's values that fall inside,
    // then writes keep's own values over them, so keep wins where the two overlap.
    auto grow = [](TDatawRec &keep, const TDatawRec &other, std::uint32_t s, std::uint32_t e) {
        std::vector<std::uint16_t> v(e - s, 0);
        for (std::uint32_t a = std::max<std::uint32_t>(other.Start, s); a < std::min<std::uint32_t>(other.Start + other.Values.size(), e); ++a)
            v[a - s] = other.Values[a - other.Start];
        for (std::uint32_t a = keep.Start; a < keep.Start + keep.Values.size(); ++a)
            v[a - s] = keep.Values[a - keep.Start];
        keep.Start = std::uint16_t(s);
        keep.Values = std::move(v);
    };
    // Each block i is checked against every later block j. A merged j is erased and the same index
    // is checked again; otherwise j moves on. Blocks are only compared with later ones.
    for (std::size_t i = 0; i < image.size(); ++i) {
        std::size_t j = i + 1;
        while (j < image.size()) {
            bool merged = false;
            std::uint32_t as = image[i].Start, ae = as + std::uint32_t(image[i].Values.size());
            const std::uint32_t bs = image[j].Start, be = bs + std::uint32_t(image[j].Values.size());
            // Block i starts first and ends inside j, or right at j's start: the span becomes [as,
            // be). ae is refreshed so the next test sees the grown block.
            if (as <= bs && ae <= be && ae >= bs) {
                grow(image[i], image[j], as, be);
                merged = true;
                ae = as + std::uint32_t(image[i].Values.size());
            }
            // Block j starts first and ends inside i, or right at i's start: the span becomes [bs,
            // ae). A block strictly inside the other, such as [4,5) within [0,16), meets neither
            // test and stays apart.
            if (as >= bs && ae >= be && be >= as) {
                grow(image[i], image[j], bs, ae);
                merged = true;
            }
            if (merged)
                image.erase(image.begin() + std::ptrdiff_t(j));
            else
                ++j;
        }
    }
}

} // namespace

TEST(CfgMerge, SweepMergesLikeTheBlockByBlockMerge)
{
    // A fixed seed makes every run draw the same 1500 images.
    QRandomGenerator rng(20261213);
    for (int round = 0; round < 1500; ++round) {
        SCOPED_TRACE(round);
        TDataw image;
        const int blocks = rng.bounded(1, 12);
        for (int b = 0; b < blocks; ++b) {
            TDatawRec r;
            // Starts fall in a window of 24 addresses and lengths run from 0 to 5, so overlaps,
            // touches, equal starts and empty blocks are frequent. Values are never 0, which keeps
            // them apart from zero-filled gaps.
            r.Start = std::uint16_t(0xC000 + rng.bounded(0, 24));
            const int n = rng.bounded(0, 6);
            for (int k = 0; k < n; ++k)
                r.Values.push_back(std::uint16_t(rng.bounded(1, 1000)));
            image.push_back(r);
        }
        // Sorted, sorted with blocks appended (as the pages do), or in any order.
        const int sortedPart = round % 3 == 2 ? 0 : (round % 3 == 0 ? blocks : rng.bounded(0, blocks + 1));
        std::stable_sort(image.begin(), image.begin() + sortedPart,
                         [](const TDatawRec &x, const TDatawRec &y) { return x.Start < y.Start; });
        TDataw expected = image;
        referenceMerge(expected);
        Update_diap_cfg(image);
        EXPECT_EQ(image, expected);
    }
}

TEST(CfgMerge, SortKeepsBlocksWithTheSameStartInFileOrder)
{
    TDataw image{{0xC020, {1}}, {0xC001, {2}}, {0xC020, {3}}, {0xC001, {4}}, {0xC010, {5}}};
    CfgGrid grid;
    grid.RefreshCfgGrid(image);
    // RefreshCfgGrid orders blocks by start and keeps equal starts in their original order; as the
    // expected image shows, it does not merge them.
    EXPECT_EQ(image, (TDataw{{0xC001, {2}}, {0xC001, {4}}, {0xC010, {5}}, {0xC020, {1}}, {0xC020, {3}}}));
}
