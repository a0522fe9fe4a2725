/*
 * Checks that planBlocks cuts each data piece into blocks of at most 245 bytes, each with the full
 * address built from the last type-4 piece, and that totalBytes counts every piece.
 */
#include "firmware/FirmwarePlan.h"

#include <gtest/gtest.h>

using namespace firmware;

TEST(FirmwarePlan, BlocksCarryTheUpperAddressOfTheLastTypeFourPiece)
{
    const TDataToWrite pieces = {
        {0x0000, 4, QByteArray("\x00\x08", 2)},
        {0x0000, 0, QByteArray(600, 'x')},
        {0x0000, 5, QByteArray(4, 'y')}, // start address: never written
        {0x0000, 4, QByteArray("\x12\x34", 2)},
        {0xFFF0, 0, QByteArray(20, 'z')}, // crosses a 64 KiB boundary within the piece
    };
    // The 600 bytes of piece 1 split into 245, 245 and 110 bytes at 0x00080000, +245 (0x000800F5)
    // and +490 (0x000801EA). The 20 bytes of piece 4 stay one block at 0x1234FFF0.
    const std::vector<Block> expected = {
        {1, 0, 245, 0x00080000}, {1, 245, 245, 0x000800F5}, {1, 490, 110, 0x000801EA},
        {4, 0, 20, 0x1234FFF0},
    };
    EXPECT_EQ(planBlocks(pieces), expected);
    EXPECT_EQ(totalBytes(pieces), 2 + 600 + 4 + 2 + 20);
}
