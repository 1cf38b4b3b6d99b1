/*
 * Checks that the game's random numbers follow a fixed sequence, can resume from a saved state and
 * stay separate for each thread.
 */
#include "platform/crt/Random.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// The classic runtime's sequence: replays depend on it.
TEST(GameRand, FollowsTheRuntimeSequence)
{
    GameSrand(1);
    const int expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358};
    for (int value : expected) EXPECT_EQ(GameRand(), value);

    GameSrand(0xFFFFFFFFu);
    // The unsigned product wraps modulo 2^32, leaving 2316998; its upper half, 35, is the result.
    const std::uint32_t next = 0xFFFFFFFFu * 214013u + 2531011u;
    EXPECT_EQ(GameRand(), static_cast<int>((next >> 16) & 0x7FFF));
}

TEST(GameRand, ReseedingWithTheStateContinuesTheSequence)
{
    GameSrand(1);
    GameRand();
    GameRand();
    const std::uint32_t state = GameRandState();
    const int third = GameRand();
    GameSrand(state);
    EXPECT_EQ(GameRand(), third);
    EXPECT_EQ(third, 6334);
}

TEST(GameRand, EachThreadHasItsOwnState)
{
    GameSrand(1);
    std::thread([] {
        // Seeding and drawing here must not disturb the outer thread's first value, 41.
        GameSrand(99);
        GameRand();
    }).join();
    EXPECT_EQ(GameRand(), 41);
}

}  // namespace
