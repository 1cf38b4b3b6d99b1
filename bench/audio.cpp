// Sound: decoding an Ogg Vorbis track (seconds of audio per second of CPU),
// and mixing 16 sound-effect voices over a music stream.
#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>
#include <vector>

#include "engine/audio/AudioResources.h"
#include "engine/audio/OggStreamPlayer.h"
#include "platform/audio/AudioTesting.h"
#include "platform/audio/Mixer.h"
#include "platform/win32/Win32Testing.h"
#include "tests/fixtures/SoundFiles.h"

namespace {

constexpr double TRACK_SECONDS = 10.0;

// Encoded on the first call and kept, so later runs do not pay for the encoding again.
const fixtures::Bytes& Track()
{
    static const fixtures::Bytes track = [] {
        std::vector<float> samples = fixtures::Sine(440.0, TRACK_SECONDS, 44100, 2, 0.5f);
        fixtures::AddHiss(samples, 0.005f);
        return fixtures::EncodeOgg(samples, 2, 44100);
    }();
    return track;
}

// The hooks are global to the process, so they are installed once however many benchmarks call
// this.
void SetUpManualAudio()
{
    static bool done = false;
    if (done) return;
    done = true;
    platform_testing::UseManualAudio();
    // Ignores the requested time and sleeps 200 microseconds, which keeps waits that go through
    // the hook short.
    platform_testing::SetSleepHook([](DWORD) { std::this_thread::sleep_for(std::chrono::microseconds(200)); });
    audio_testing::SetResourceSource([](const std::string&, int* size) {
        const fixtures::Bytes& track = Track();
        // Whatever name is asked for, the caller gets its own fresh copy of the track; nothing
        // here keeps or frees it.
        auto* bytes = new unsigned char[track.size()];
        std::copy(track.begin(), track.end(), bytes);
        *size = static_cast<int>(track.size());
        return bytes;
    });
}

// The player's own decode loop, called directly: each fill is mixed away
// so that its buffer comes back.
void BM_DecodeOggTrack(benchmark::State& state)
{
    SetUpManualAudio();
    // Room for 4096 stereo frames, the most that is mixed in one call below.
    std::vector<std::int16_t> mix(4096 * 2);
    double seconds = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        OggStreamPlayer player;
        player.Open("track.ogg");
        state.ResumeTiming();
        std::uint64_t frames = 0;
        // Runs until 10 x 44100 = 441000 frames have been mixed. Opening and stopping the player
        // are kept out of the timing.
        while (frames < static_cast<std::uint64_t>(TRACK_SECONDS * 44100)) {
            player.FillNextBuffer();
            for (std::uint64_t queued = platform_testing::QueuedWaveFrames(); queued > 0;
                 queued = platform_testing::QueuedWaveFrames()) {
                // Drains the queue in pieces that fit the buffer: 10000 queued frames go as 4096,
                // 4096 and 1808.
                const int n = static_cast<int>(std::min<std::uint64_t>(queued, 4096));
                platform_testing::MixAudio(mix.data(), n);
                frames += static_cast<std::uint64_t>(n);
            }
        }
        // Adds the frames really mixed, since the last fill may run past the bound.
        seconds += double(frames) / 44100.0;
        state.PauseTiming();
        player.Stop();
        state.ResumeTiming();
    }
    state.counters["audio_s_per_cpu_s"] = benchmark::Counter(seconds, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DecodeOggTrack)->Unit(benchmark::kMillisecond);

// 16 overlapping sound effects, mixed a device period (512 frames) at a time.
void BM_Mix16Voices(benchmark::State& state)
{
    SetUpManualAudio();
    platform_audio::Mixer& mixer = platform_audio::Mixer::Instance();
    // One minute of stereo at a constant 1000, shared by the sixteen voices. At full volume they
    // add up to 16000, which stays below the 16-bit limit of 32767.
    auto sound = std::make_shared<std::vector<std::int16_t>>(44100 * 2 * 60, 1000);
    constexpr int PERIOD = 512;
    std::vector<std::int16_t> out(PERIOD * 2);
    for (int i = 0; i < 16; ++i) mixer.PlayEffect(sound);
    for (auto _ : state) {
        mixer.Render(out.data(), PERIOD);
        benchmark::DoNotOptimize(out.data());
    }
    // The mixer is a singleton, so voices left playing would carry over into whatever uses it
    // next.
    mixer.StopEffects();
    // Each iteration makes 512 / 44100 s, about 11.6 ms of sound; kIsRate divides the total by the
    // measured time.
    state.counters["mix_s_per_cpu_s"] =
        benchmark::Counter(double(state.iterations()) * PERIOD / 44100.0, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Mix16Voices);

}  // namespace
