// The replay file's content: a ReplayHeader, then its frame count of
// ReplayFrames, little-endian, as they lie in memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "game/flow/Replay.h"

inline constexpr const char* REPLAY_FOLDER = "dat";  // beside the executable
inline constexpr const char* REPLAY_NAME_PART = ".rep";

// "world%d_%d.rep" with world + 1 and stage + 1 (the tutorial, world -1, is 0).
std::string ReplayFileName(int world, int stage);

// The header and the frames appended to `frames`, from the decoded content.
// False, with `frames` untouched, for content shorter than its header or
// than the frames it announces, or a header whose stage (0..3), world
// (-1..7) or bombs at start (0..13) lie outside what the game can play.
bool ReadReplay(const unsigned char* data, std::size_t size, ReplayHeader* header, std::deque<ReplayFrame>* frames);

// The content for a header and its frames; the header's frame and byte
// counts are set from the frames.
std::vector<unsigned char> ReplayBytes(ReplayHeader header, const std::deque<ReplayFrame>& frames);
