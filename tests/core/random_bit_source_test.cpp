/*
 * Checks that a seeded bit source is reproducible from its seed, and that the process-wide source
 * can be swapped and then put back. Both tests draw their bits through one helper.
 */
#include "core/RandomBitSource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/Arc4RandomBitSource.h"
#include "core/SeededRandomBitSource.h"

namespace reversi {
namespace {

std::vector<bool> bits(RandomBitSource& source, int count) {
    std::vector<bool> drawn;
    for (int i = 0; i < count; ++i) {
        drawn.push_back(source.nextBit());
    }
    return drawn;
}

TEST(RandomBitSourceTest, SeededSourcesRepeatAndDiffer) {
    SeededRandomBitSource first(123);
    SeededRandomBitSource again(123);
    SeededRandomBitSource other(124);
    const std::vector<bool> drawn = bits(first, 4000);
    EXPECT_EQ(drawn, bits(again, 4000));
    EXPECT_NE(drawn, bits(other, 4000));
    // The seed is fixed, so the count of ones is the same on each run and the range of 1800 to
    // 2200 cannot fail by chance.
    const auto ones = std::count(drawn.begin(), drawn.end(), true);
    EXPECT_NEAR(ones, 2000, 200);  // the lowest bit is the one the game uses
}

TEST(RandomBitSourceTest, InstalledSourceIsSharedUntilRemoved) {
    RandomBitSource& platform = RandomBitSource::shared();
    SeededRandomBitSource seeded(5);
    // The installed pointer refers to a local, so it must be removed before the test returns, or
    // shared() would hand out a dead object.
    RandomBitSource::install(&seeded);
    EXPECT_EQ(&RandomBitSource::shared(), &seeded);
    RandomBitSource::install(nullptr);
    EXPECT_EQ(&RandomBitSource::shared(), &platform);
    const std::vector<bool> drawn = bits(platform, 256);
    EXPECT_NE(std::count(drawn.begin(), drawn.end(), true), 0);
    EXPECT_NE(std::count(drawn.begin(), drawn.end(), false), 0);
}

}  // namespace
}  // namespace reversi
