// The one mixer under the DirectMusic and waveOut stand-ins: sound-effect
// voices and wave streams summed at unity gain into 44.1 kHz 16-bit stereo.
// Platform-only; the game's code never includes this.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

namespace platform_audio {

constexpr int MIX_RATE = 44100;
constexpr int MIX_CHANNELS = 2;
// Frames the audio device asks for at a time: about 12 ms.
constexpr int MIX_PERIOD_FRAMES = 512;
// The most sound effects heard at once; a new one replaces the oldest.
constexpr int MAX_EFFECT_VOICES = 64;

// A sound ready to play: interleaved stereo frames at the mix rate, shared by
// every voice that plays it, so it outlives whoever unloads the sound.
using EffectPcm = std::shared_ptr<const std::vector<std::int16_t>>;

// One buffer queued on a stream, in the stream's own format. The owner keeps
// the samples alive until the buffer is done.
struct StreamBuffer {
    const std::int16_t* samples = nullptr;
    std::uint32_t frames = 0;
    void* tag = nullptr;
};

// Called once per buffer, in queue order, after its last frame was mixed (or
// when the queue is cleared), with the mixer's lock held.
using StreamDoneFunction = void (*)(void* context, void* tag);

struct Stream {
    int channels = 2;
    std::uint64_t step = 0;          // source frames per mix frame, 32.32 fixed point
    std::uint32_t fraction = 0;      // position between the current frame and the next
    std::uint32_t frameInBuffer = 0; // current frame of the queue's first buffer
    std::uint64_t framesPlayed = 0;  // frames of finished buffers since opening or clearing
    std::deque<StreamBuffer> queue;
    StreamDoneFunction done = nullptr;
    void* context = nullptr;
};

class Mixer {
public:
    static Mixer& Instance();

    // Guards the streams; Render and the effect calls take it themselves.
    std::mutex& Lock() { return mutex_; }

    void PlayEffect(EffectPcm pcm);
    void StopEffects();
    int EffectVoiceCount();

    // The stream calls need Lock() held by the caller.
    Stream* OpenStream(int rate, int channels, StreamDoneFunction done, void* context);
    void CloseStream(Stream* stream);
    void Queue(Stream* stream, const StreamBuffer& buffer);
    // Drops every queued buffer, each reported done, and starts counting again.
    void Clear(Stream* stream);
    // Frames of the stream's own format played since opening or clearing.
    std::uint64_t Position(const Stream* stream) const;
    std::uint64_t QueuedFrames() const;

    // Mixes the next frames into interleaved stereo.
    void Render(std::int16_t* out, int frames);

private:
    struct EffectVoice {
        EffectPcm pcm;
        std::size_t next = 0;  // next sample index
    };
    struct Finished {
        Stream* stream;
        StreamBuffer buffer;
    };

    // Room for every voice at once: a sound started on a drawn frame allocates nothing.
    Mixer() { effects_.reserve(MAX_EFFECT_VOICES); }
    void MixStream(Stream& stream, int frames);
    void DropFinishedBuffers(Stream& stream);

    std::mutex mutex_;
    std::vector<EffectVoice> effects_;  // oldest first
    std::vector<std::unique_ptr<Stream>> streams_;
    std::vector<std::int32_t> sum_;
    std::vector<Finished> finished_;
};

// Opens SDL's audio device on first use; true when there is somewhere to play
// to (always in a test that mixes by hand).
bool EnsureOutput();

}  // namespace platform_audio
