// Both random generators, bit for bit.
#include <gtest/gtest.h>

#include "core/random.h"

// Pins each generator by its first outputs from a default-constructed state, and the second also
// by the number of calls until its state is zero.
TEST(GameRandom, FirstValuesFromTheLoadState) {
    GameRandomState random;
    for (std::uint16_t expected : {65535, 127, 32623, 4266, 3330, 4838})
        EXPECT_EQ(gameRandom(random), expected);
}

TEST(CloudRandom, FirstValuesAndPeriod) {
    CloudRandomState random;
    EXPECT_EQ(cloudRandom(random), 0x9953);
    EXPECT_EQ(cloudRandom(random), 0x791D);
    EXPECT_EQ(cloudRandom(random), 0xF4B7);
    int calls = 3;
    while (random.state != 0) {
        cloudRandom(random);
        // The cap fails the test instead of looping forever.
        ASSERT_LT(++calls, 70000);
    }
    EXPECT_EQ(calls, 54908);
}
