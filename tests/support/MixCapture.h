// Pulls the final mix by hand (platform_testing::UseManualAudio) while wave
// streams have audio queued, so captured music has no gaps of our making.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

// Mixes exactly `frames` stereo frames. Frames are only mixed while a stream
// has audio queued; gives up (returning what it has) after `timeoutMs`
// without new audio.
std::vector<std::int16_t> CaptureQueuedMix(std::size_t frames, int timeoutMs = 3000);

// Mixes frames whatever is queued.
std::vector<std::int16_t> MixNow(std::size_t frames);

// What SDL's disk audio driver has written to the file so far: 16-bit
// samples, interleaved, no header.
std::vector<std::int16_t> ReadDiskAudio(const std::filesystem::path& file);
