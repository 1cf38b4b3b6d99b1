// The game's random generator: the classic runtime's linear congruential
// generator, one state per thread. Replays depend on this exact sequence.
#pragma once

#include <cstdint>

// state := seed
void GameSrand(std::uint32_t seed);
// state := state * 214013 + 2531011; returns bits 16..30 (0..32767)
int GameRand();
// The state as it stands: seeding with it continues the same sequence.
std::uint32_t GameRandState();

constexpr int GAME_RAND_MAX = 0x7FFF;
