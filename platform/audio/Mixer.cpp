/*
 * Mixes sound effects and queued streams into 16-bit stereo. Render adds the effects sample for
 * sample, resamples the streams on top, clamps the sums into the output and only then reports
 * used-up buffers through the streams' done functions. The effect methods and Render lock the
 * mutex themselves; the stream methods do not, and rely on the caller holding Lock(), as
 * QueuedWaveFrames does.
 */
#include "platform/audio/Mixer.h"

#include <algorithm>
#include <limits>

#include "platform/audio/AudioTesting.h"

namespace platform_audio {

namespace {

std::int16_t Clamp16(std::int32_t v)
{
    return static_cast<std::int16_t>(std::clamp<std::int32_t>(v, std::numeric_limits<std::int16_t>::min(),
                                                              std::numeric_limits<std::int16_t>::max()));
}

// Linear interpolation between two samples, fraction in 0.32 fixed point.
std::int32_t Between(std::int32_t a, std::int32_t b, std::uint32_t fraction)
{
    // Only the top 16 bits of the fraction count: from 100 to 200 at fraction 0x80000000 the
    // weight is 32768, which gives 150.
    const std::int64_t weight = fraction >> 16;
    return a + static_cast<std::int32_t>((static_cast<std::int64_t>(b - a) * weight) >> 16);
}

}  // namespace

Mixer& Mixer::Instance()
{
    static Mixer mixer;
    return mixer;
}

void Mixer::PlayEffect(EffectPcm pcm)
{
    if (pcm == nullptr || pcm->empty()) return;
    std::lock_guard<std::mutex> lock(mutex_);
    // New voices go to the back, so the one dropped at the limit is the one started earliest.
    if (effects_.size() >= MAX_EFFECT_VOICES) effects_.erase(effects_.begin());
    effects_.push_back(EffectVoice{std::move(pcm), 0});
}

void Mixer::StopEffects()
{
    std::lock_guard<std::mutex> lock(mutex_);
    effects_.clear();
}

int Mixer::EffectVoiceCount()
{
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<int>(effects_.size());
}

Stream* Mixer::OpenStream(int rate, int channels, StreamDoneFunction done, void* context)
{
    auto stream = std::make_unique<Stream>();
    stream->channels = channels;
    // Source frames per output frame in 32.32 fixed point: 22050 Hz in a 44100 Hz mix gives
    // 0x80000000, half a frame.
    stream->step = (static_cast<std::uint64_t>(rate) << 32) / MIX_RATE;
    stream->done = done;
    stream->context = context;
    streams_.push_back(std::move(stream));
    return streams_.back().get();
}

// Makes no done calls for buffers still queued; Clear does that.
void Mixer::CloseStream(Stream* stream)
{
    streams_.erase(std::remove_if(streams_.begin(), streams_.end(), [stream](const auto& s) { return s.get() == stream; }),
                   streams_.end());
}

void Mixer::Queue(Stream* stream, const StreamBuffer& buffer) { stream->queue.push_back(buffer); }

void Mixer::Clear(Stream* stream)
{
    std::deque<StreamBuffer> dropped;
    // The queue and counters are reset before the done calls, so a buffer queued from inside one
    // is kept.
    dropped.swap(stream->queue);
    stream->frameInBuffer = 0;
    stream->fraction = 0;
    stream->framesPlayed = 0;
    for (const StreamBuffer& buffer : dropped) {
        if (stream->done != nullptr) stream->done(stream->context, buffer.tag);
    }
}

std::uint64_t Mixer::Position(const Stream* stream) const { return stream->framesPlayed + stream->frameInBuffer; }

std::uint64_t Mixer::QueuedFrames() const
{
    std::uint64_t frames = 0;
    for (const auto& stream : streams_) {
        for (const StreamBuffer& buffer : stream->queue) frames += buffer.frames;
        // The head buffer is partly played: 200 frames into buffers of 1000 and 500 leaves 1300.
        if (!stream->queue.empty()) frames -= stream->frameInBuffer;
    }
    return frames;
}

void Mixer::DropFinishedBuffers(Stream& stream)
{
    // Overshoot carries over: position 1001 in a 1000-frame buffer becomes frame 1 of the next.
    // The loop also passes empty buffers. Done calls are only noted here, because they could
    // change the queues while mixing still walks them.
    while (!stream.queue.empty() && stream.frameInBuffer >= stream.queue.front().frames) {
        const StreamBuffer buffer = stream.queue.front();
        stream.queue.pop_front();
        stream.frameInBuffer -= buffer.frames;
        stream.framesPlayed += buffer.frames;
        finished_.push_back(Finished{&stream, buffer});
    }
    if (stream.queue.empty()) stream.frameInBuffer = 0;
}

void Mixer::MixStream(Stream& stream, int frames)
{
    const int channels = stream.channels;
    for (int f = 0; f < frames; ++f) {
        DropFinishedBuffers(stream);
        if (stream.queue.empty()) return;  // ran dry: silence, the position stands still
        const StreamBuffer& head = stream.queue.front();
        const std::int16_t* now = head.samples + static_cast<std::size_t>(stream.frameInBuffer) * channels;
        const std::int16_t* next = now;
        // The last frame of a buffer blends towards the first of the next, so joined buffers play
        // without a step; with nothing to follow, the sample is held.
        if (stream.frameInBuffer + 1 < head.frames) next = now + channels;
        else if (stream.queue.size() > 1 && stream.queue[1].frames > 0) next = stream.queue[1].samples;
        const std::int32_t left = Between(now[0], next[0], stream.fraction);
        const std::int32_t right = channels == 2 ? Between(now[1], next[1], stream.fraction) : left;
        sum_[static_cast<std::size_t>(f) * 2] += left;
        sum_[static_cast<std::size_t>(f) * 2 + 1] += right;
        // The low 32 bits stay as the fraction and the high bits advance whole frames: 0x80000000
        // plus a step of 0x80000000 moves one frame and leaves fraction 0.
        const std::uint64_t position = stream.fraction + stream.step;
        stream.fraction = static_cast<std::uint32_t>(position);
        stream.frameInBuffer += static_cast<std::uint32_t>(position >> 32);
    }
    // Reports a buffer used up by the last output frame in this render instead of the next.
    DropFinishedBuffers(stream);
}

void Mixer::Render(std::int16_t* out, int frames)
{
    if (frames <= 0) return;
    std::lock_guard<std::mutex> lock(mutex_);
    const std::size_t samples = static_cast<std::size_t>(frames) * MIX_CHANNELS;
    sum_.assign(samples, 0);

    for (auto voice = effects_.begin(); voice != effects_.end();) {
        const std::vector<std::int16_t>& pcm = *voice->pcm;
        const std::size_t n = std::min(samples, pcm.size() - voice->next);
        for (std::size_t i = 0; i < n; ++i) sum_[i] += pcm[voice->next + i];
        voice->next += n;
        if (voice->next >= pcm.size()) voice = effects_.erase(voice);
        else ++voice;
    }

    finished_.clear();
    for (const auto& stream : streams_) MixStream(*stream, frames);

    for (std::size_t i = 0; i < samples; ++i) out[i] = Clamp16(sum_[i]);
    // The mutex is still held here, so a done function may call Queue but not PlayEffect or
    // another method that locks.
    for (const Finished& f : finished_) {
        if (f.stream->done != nullptr) f.stream->done(f.stream->context, f.buffer.tag);
    }
    finished_.clear();
}

}  // namespace platform_audio

namespace platform_testing {

void MixAudio(std::int16_t* out, int frames) { platform_audio::Mixer::Instance().Render(out, frames); }

int EffectVoiceCount() { return platform_audio::Mixer::Instance().EffectVoiceCount(); }

std::uint64_t QueuedWaveFrames()
{
    platform_audio::Mixer& mixer = platform_audio::Mixer::Instance();
    std::lock_guard<std::mutex> lock(mixer.Lock());
    return mixer.QueuedFrames();
}

}  // namespace platform_testing
