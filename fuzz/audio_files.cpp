// Outside sound data: Ogg Vorbis tracks through the stream player's reader
// and decoder, WAV files through the sound effects. The first byte picks the
// file kind; odd kinds edit a valid file made here instead of taking the
// input whole, which reaches deep into the decoders in a short run.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <thread>
#include <vector>

#include "engine/audio/AudioResources.h"
#include "engine/audio/OggStreamPlayer.h"
#include "engine/audio/SoundEffects.h"
#include "platform/audio/AudioTesting.h"
#include "platform/win32/Win32Testing.h"
#include "tests/fixtures/SoundFiles.h"

namespace {

fixtures::Bytes g_track;
fixtures::Bytes g_wav;
fixtures::Bytes g_input;

void DrainMix()
{
    std::int16_t out[2048 * 2];
    for (int i = 0; i < 64 && platform_testing::QueuedWaveFrames() > 0; ++i) platform_testing::MixAudio(out, 2048);
}

void PlayTrack(const fixtures::Bytes& file)
{
    g_input = file;
    OggStreamPlayer player;
    if (player.Open("fuzz.ogg")) {
        for (int i = 0; i < 12; ++i) {
            player.FillNextBuffer();
            DrainMix();
        }
    }
    player.Stop();
}

void PlayWav(const fixtures::Bytes& file)
{
    auto* bytes = new unsigned char[file.size() + 1];
    std::copy(file.begin(), file.end(), bytes);
    SoundEffects* sounds = SoundEffects::Instance();
    if (sounds->LoadFromMemory("fuzz.wav", bytes, static_cast<int>(file.size())) != nullptr) {
        sounds->Play("fuzz.wav");
        std::int16_t out[4096 * 2];
        platform_testing::MixAudio(out, 4096);
        sounds->Unload("fuzz.wav");
        sounds->StopAll();
    }
}

// Pairs of (position, value) bytes from the input, xor-ed into a copy.
fixtures::Bytes Edited(const fixtures::Bytes& base, const std::uint8_t* edits, std::size_t size)
{
    fixtures::Bytes file = base;
    for (std::size_t i = 0; i + 2 < size; i += 3) {
        const std::size_t at = ((std::size_t(edits[i]) << 8) | edits[i + 1]) * file.size() / 65536;
        file[at] ^= edits[i + 2];
    }
    if (size % 3 == 1) file.resize(file.size() * edits[size - 1] / 256);
    return file;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    platform_testing::UseManualAudio();
    // The stream thread's steps go by quickly, so a stop does not wait.
    platform_testing::SetSleepHook([](DWORD) { std::this_thread::sleep_for(std::chrono::microseconds(200)); });
    audio_testing::SetResourceSource([](const std::string&, int* size) {
        auto* bytes = new unsigned char[g_input.size() + 1];
        std::copy(g_input.begin(), g_input.end(), bytes);
        *size = static_cast<int>(g_input.size());
        return bytes;
    });
    std::vector<float> tone = fixtures::Sine(440.0, 1.5, 44100, 2, 0.5f);
    fixtures::AddHiss(tone, 0.005f);
    g_track = fixtures::EncodeOgg(tone, 2, 44100);
    std::vector<int> samples(2000);
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<int>(i * 37 % 20000) - 10000;
    g_wav = fixtures::MakeWav({22050, 2, 16, true}, samples);
    SoundEffects::Instance()->Init(nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    const fixtures::Bytes rest(data + 1, data + size);
    switch (data[0] % 4) {
    case 0: PlayTrack(rest); break;
    case 1: PlayTrack(Edited(g_track, data + 1, size - 1)); break;
    case 2: PlayWav(rest); break;
    default: PlayWav(Edited(g_wav, data + 1, size - 1)); break;
    }
    return 0;
}
