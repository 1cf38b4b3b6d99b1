// Hooks that let tests pull the final mix themselves, without a sound card.
#pragma once

#include <cstdint>

namespace platform_testing {

// Call before the first use of sound: no audio device is opened, output is
// counted as present, and nothing is mixed until MixAudio asks.
void UseManualAudio();

// Mixes the next frames (interleaved 16-bit stereo at 44.1 kHz) into out.
void MixAudio(std::int16_t* out, int frames);

// Sound effects sounding now.
int EffectVoiceCount();

// Frames still queued on every wave stream, each in its own format.
std::uint64_t QueuedWaveFrames();

}  // namespace platform_testing
