/*
 * Table tests for the area checks on a configuration image. The first test checks which registers
 * fall outside the areas a module type has, printed as merged, sorted hex ranges. The second
 * checks which register ranges a given count of written values covers when blocks are written in
 * image order.
 */
#include "config/ConfigAreas.h"

#include <gtest/gtest.h>

TEST(ConfigAreas, RegistersOutsideTheAreasOfTheType)
{
    struct Case {
        const char *name;
        ModuleType type;
        TDataw image;
        QString outside;
    };
    const Case cases[] = {
        {"controller template ranges", ModuleType::WG43, {{0xC001, {1, 2}}, {0xC020, std::vector<std::uint16_t>(12)}, {0xE800, {1}}}, ""},
        {"status register", ModuleType::WG43, {{0x0100, {1}}}, "0100"},
        {"block running out of an area", ModuleType::WG43, {{0xC04B, {1, 2, 3, 4}}}, "C04D-C04E"},
        {"gap between two areas", ModuleType::WG43, {{0xC001, std::vector<std::uint16_t>(0x20)}}, "C003-C01F"},
        {"past the last area", ModuleType::WG43, {{0xEBFE, {1, 2, 3}}}, "EC00"},
        {"I/O module has no IO Scanner", ModuleType::WG01, {{0xC100, {1}}, {0xC060, {1}}}, "C100"},
        {"ranges merged and sorted", ModuleType::WG41, {{0x0102, {1}}, {0x0100, {1, 2}}, {0xFFFF, {1}}}, "0100-0102, FFFF"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RangesText(RangesOutsideAreas(c.image, c.type)), c.outside);
    }
}

TEST(ConfigAreas, WrittenRangesFollowTheBlocksInOrder)
{
    const TDataw image{{0xC020, {1, 2, 3}}, {0xC001, {1, 2}}, {0xC023, {4, 5}}};
    struct Case {
        std::size_t written;
        QString ranges;
    };
    // Values are counted in image order, not address order: the first three go to C020, the fourth
    // starts C001, touching ranges merge (C020-C022 and C023), and a count past the total (99)
    // covers every block.
    for (const Case &c : {Case{0, ""}, Case{2, "C020-C021"}, Case{3, "C020-C022"}, Case{4, "C001, C020-C022"},
                          Case{6, "C001-C002, C020-C023"}, Case{99, "C001-C002, C020-C024"}}) {
        SCOPED_TRACE(c.written);
        EXPECT_EQ(RangesText(WrittenRanges(image, c.written)), c.ranges);
    }
}
