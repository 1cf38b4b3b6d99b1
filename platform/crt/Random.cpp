/*
 * Steps a per-thread 32-bit state, starting at 1, with wrapping unsigned arithmetic.
 */
#include "platform/crt/Random.h"

namespace {
thread_local std::uint32_t t_state = 1;
}

void GameSrand(std::uint32_t seed) { t_state = seed; }

int GameRand()
{
    t_state = t_state * 214013u + 2531011u;
    return static_cast<int>((t_state >> 16) & 0x7FFFu);
}

std::uint32_t GameRandState() { return t_state; }
