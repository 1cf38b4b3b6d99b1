/*
 * Drives the audio mixer from the test's thread and collects interleaved stereo samples, two per
 * frame. The queued capture polls the wave streams and mixes no more than they hold, and a
 * separate reader loads samples from a raw file.
 */
#include "tests/support/MixCapture.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>

#include "platform/audio/AudioTesting.h"

std::vector<std::int16_t> CaptureQueuedMix(std::size_t frames, int timeoutMs)
{
    std::vector<std::int16_t> out;
    out.reserve(frames * 2);
    auto lastProgress = std::chrono::steady_clock::now();
    while (out.size() < frames * 2) {
        const std::uint64_t queued = platform_testing::QueuedWaveFrames();
        if (queued == 0) {
            // The limit covers one stretch without audio, not the whole capture, since each mixed
            // block restarts it.
            if (std::chrono::steady_clock::now() - lastProgress > std::chrono::milliseconds(timeoutMs)) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            continue;
        }
        // Asking for 3000 frames with 5000 queued mixes 2048 and then 952.
        const std::size_t n = std::min<std::size_t>({static_cast<std::size_t>(queued), 2048, frames - out.size() / 2});
        const std::size_t at = out.size();
        out.resize(at + n * 2);
        platform_testing::MixAudio(out.data() + at, static_cast<int>(n));
        lastProgress = std::chrono::steady_clock::now();
    }
    return out;
}

std::vector<std::int16_t> MixNow(std::size_t frames)
{
    std::vector<std::int16_t> out(frames * 2);
    platform_testing::MixAudio(out.data(), static_cast<int>(frames));
    return out;
}

std::vector<std::int16_t> ReadDiskAudio(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::vector<char> raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Half a sample at the end is dropped: 7 bytes give 3 samples.
    std::vector<std::int16_t> samples(raw.size() / 2);
    if (!samples.empty()) std::memcpy(samples.data(), raw.data(), samples.size() * 2);
    return samples;
}
