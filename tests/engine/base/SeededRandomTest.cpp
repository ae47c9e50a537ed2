// The seeded random source repeats on every platform: a script that answers the grown-up
// gate's question on the desktop answers it in the page too.
#include "engine/base/SeededRandom.h"

#include <gtest/gtest.h>

using engine::SeededRandom;

namespace {

// The language fixes the Mersenne Twister's outputs (seed 5489: the 10,000th is
// 4123659995; seed 1: the first is 1791095845), so these hold with any standard library
// and any C library, where rand() would not.
TEST(SeededRandomTest, TheSameSeedGivesTheSameDrawsWhateverTheLibrary) {
    SeededRandom random;
    random.seed(5489);
    int draw = 0;
    for (int i = 0; i < 10000; ++i)
        draw = random.between(0, 999'999'999);
    EXPECT_EQ(draw, 123'659'995);
    random.seed(1);
    EXPECT_EQ(random.between(0, 999'999'999), 791'095'845);
}

TEST(SeededRandomTest, DrawsStayWithinTheirBoundsAndReachBothEnds) {
    SeededRandom random;
    random.seed(7);
    bool sawLowest = false, sawHighest = false;
    for (int i = 0; i < 2000; ++i) {
        const int draw = random.between(20, 29);
        ASSERT_GE(draw, 20);
        ASSERT_LE(draw, 29);
        sawLowest |= draw == 20;
        sawHighest |= draw == 29;
    }
    EXPECT_TRUE(sawLowest && sawHighest);
}

} // namespace
