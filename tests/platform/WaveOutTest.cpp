// The waveOut stand-in's protocol, mixed by hand.
#include <gtest/gtest.h>

#include <vector>

#include "platform/audio/AudioTesting.h"
#include "platform/winmm/WaveOut.h"
#include "tests/support/MixCapture.h"

namespace {

// One callback as it arrived; header is the callback's first parameter and is used for WOM_DONE
// only.
struct Event {
    UINT message;
    WAVEHDR* header;
    std::size_t framesMixed;
};

// Its address is the callback's instance value, so it must stay in place for as long as a handle
// opened with it can call back.
struct Recorder {
    std::vector<Event> events;
    std::size_t framesMixed = 0;
};

// Copies the running frame count into the event, which lets a test tell later which mix call a
// buffer finished in.
void Record(HWAVEOUT, UINT message, DWORD_PTR instance, DWORD_PTR p1, DWORD_PTR)
{
    auto* r = reinterpret_cast<Recorder*>(instance);
    r->events.push_back({message, reinterpret_cast<WAVEHDR*>(p1), r->framesMixed});
}

// Derives the dependent fields, so two channels at 44100 Hz give a block align of 4 and 176400
// bytes per second.
WAVEFORMATEX Pcm16(int channels, DWORD rate)
{
    WAVEFORMATEX f{};
    f.wFormatTag = WAVE_FORMAT_PCM;
    f.nChannels = static_cast<WORD>(channels);
    f.nSamplesPerSec = rate;
    f.wBitsPerSample = 16;
    f.nBlockAlign = static_cast<WORD>(channels * 2);
    f.nAvgBytesPerSec = rate * f.nBlockAlign;
    return f;
}

// A buffer of frames whose samples count up from `first`, with its header.
struct Buffer {
    // The header points into this storage, so the vector must not be resized or the buffer copied
    // once it is queued.
    std::vector<std::int16_t> samples;
    WAVEHDR header{};
    // The count runs through the interleaved samples, not the frames: 50 stereo frames from 1000
    // hold 1000 to 1099 and take 200 bytes.
    Buffer(std::size_t frames, int channels, int first)
        : samples(frames * static_cast<std::size_t>(channels))
    {
        for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<std::int16_t>(first + static_cast<int>(i));
        header.lpData = reinterpret_cast<char*>(samples.data());
        header.dwBufferLength = static_cast<DWORD>(samples.size() * 2);
    }
};

class WaveOut : public ::testing::Test {
protected:
    // With manual audio the tests move playback on themselves through Mix, which is what makes
    // exact frame counts possible.
    void SetUp() override { platform_testing::UseManualAudio(); }

    HWAVEOUT Open(int channels, DWORD rate)
    {
        const WAVEFORMATEX f = Pcm16(channels, rate);
        HWAVEOUT h = nullptr;
        // EXPECT and not ASSERT, because a fatal gtest assertion needs a function that returns
        // void.
        EXPECT_EQ(waveOutOpen(&h, WAVE_MAPPER, &f, reinterpret_cast<DWORD_PTR>(&Record), reinterpret_cast<DWORD_PTR>(&rec),
                              CALLBACK_FUNCTION | WAVE_ALLOWSYNC),
                  MMSYSERR_NOERROR);
        return h;
    }

    // Preparing has to come first, as a write of an unprepared header is refused. The buffer must
    // live until it is reported done or the handle is reset.
    void Queue(HWAVEOUT h, Buffer& b)
    {
        ASSERT_EQ(waveOutPrepareHeader(h, &b.header, sizeof(WAVEHDR)), MMSYSERR_NOERROR);
        ASSERT_EQ(waveOutWrite(h, &b.header, sizeof(WAVEHDR)), MMSYSERR_NOERROR);
    }

    std::vector<std::int16_t> Mix(std::size_t frames)
    {
        std::vector<std::int16_t> out = MixNow(frames);
        // Added after the mixing, so a callback raised inside MixNow records the total from before
        // that call.
        rec.framesMixed += frames;
        return out;
    }

    // Keeps the order of the callbacks, so comparing the result with a list checks both which
    // buffers ended and in what order.
    std::vector<WAVEHDR*> Done() const
    {
        std::vector<WAVEHDR*> done;
        for (const Event& e : rec.events) {
            if (e.message == WOM_DONE) done.push_back(e.header);
        }
        return done;
    }

    // Checks the returned unit as well, since the byte count in the union means something only
    // when the type is TIME_BYTES.
    DWORD Position(HWAVEOUT h)
    {
        MMTIME t{};
        t.wType = TIME_BYTES;
        EXPECT_EQ(waveOutGetPosition(h, &t, sizeof(MMTIME)), MMSYSERR_NOERROR);
        EXPECT_EQ(t.wType, TIME_BYTES);
        return t.u.cb;
    }

    Recorder rec;
};

}  // namespace

TEST_F(WaveOut, PlaysBuffersInWriteOrderAndReportsEachAfterItsLastFrame)
{
    HWAVEOUT h = Open(2, 44100);
    ASSERT_EQ(waveOutGetNumDevs(), 1u);
    Buffer a(100, 2, 0), b(50, 2, 1000), c(200, 2, 2000);
    Queue(h, a);
    Queue(h, b);
    Queue(h, c);
    EXPECT_TRUE(a.header.dwFlags & WHDR_INQUEUE);

    std::vector<std::int16_t> mixed;
    // Twelve parts of 30 frames make 360, ten more than the 350 queued, so the end also shows
    // silence. The first join, at frame 100, falls inside a part and the second, at 150, on the
    // edge of one.
    for (int i = 0; i < 12; ++i) {
        std::vector<std::int16_t> part = Mix(30);
        mixed.insert(mixed.end(), part.begin(), part.end());
    }
    // Bit for bit: same rate, same channels, unity gain.
    for (std::size_t i = 0; i < 200; ++i) EXPECT_EQ(mixed[i], static_cast<std::int16_t>(i)) << i;
    // Indexes count samples, two to a frame: the second buffer starts at 200, the third at 300,
    // and silence at 700.
    for (std::size_t i = 0; i < 100; ++i) EXPECT_EQ(mixed[200 + i], static_cast<std::int16_t>(1000 + i)) << i;
    for (std::size_t i = 0; i < 400; ++i) EXPECT_EQ(mixed[300 + i], static_cast<std::int16_t>(2000 + i)) << i;
    for (std::size_t i = 700; i < mixed.size(); ++i) EXPECT_EQ(mixed[i], 0) << i;

    ASSERT_EQ(rec.events.size(), 4u);
    EXPECT_EQ(rec.events[0].message, WOM_OPEN);
    // Running totals of the buffer lengths in frames: 100, then 100 + 50, then 150 + 200.
    const std::size_t ends[] = {100, 150, 350};
    WAVEHDR* order[] = {&a.header, &b.header, &c.header};
    for (int i = 0; i < 3; ++i) {
        const Event& e = rec.events[static_cast<std::size_t>(i) + 1];
        EXPECT_EQ(e.message, WOM_DONE);
        EXPECT_EQ(e.header, order[i]);
        // Reported in the mix call that played its last frame, not before.
        EXPECT_GE(e.framesMixed + 30, ends[i]);
        // The first buffer ends in the fourth part, stamped 90: 90 + 30 reaches 100 and 90 is
        // below it. The second ends exactly with the fifth part, stamped 120, and must not slip
        // into the next.
        EXPECT_LT(e.framesMixed, ends[i]);
        EXPECT_EQ(order[i]->dwFlags & (WHDR_DONE | WHDR_INQUEUE), WHDR_DONE);
    }
    EXPECT_EQ(waveOutClose(h), MMSYSERR_NOERROR);
}

TEST_F(WaveOut, ResetCompletesEveryQueuedBufferBeforeReturning)
{
    HWAVEOUT h = Open(2, 44100);
    Buffer a(100, 2, 1), b(100, 2, 1), c(100, 2, 1);
    Queue(h, a);
    Queue(h, b);
    Queue(h, c);
    // Plays all of the first buffer and half of the second, so the reset meets one finished, one
    // partly played and one untouched buffer.
    Mix(150);
    EXPECT_EQ(Done().size(), 1u);
    EXPECT_EQ(Position(h), 150u * 4);

    EXPECT_EQ(waveOutReset(h), MMSYSERR_NOERROR);
    // No mixing happens between the reset and this check, so the two missing callbacks must have
    // come from within waveOutReset. The first buffer is not reported again.
    EXPECT_EQ(Done(), (std::vector<WAVEHDR*>{&a.header, &b.header, &c.header}));
    for (Buffer* buffer : {&a, &b, &c}) EXPECT_EQ(buffer->header.dwFlags & WHDR_INQUEUE, 0u);
    EXPECT_EQ(Position(h), 0u);
    // The samples count up from 1, so anything left over from the dropped buffers would show as
    // non-zero.
    for (std::int16_t s : Mix(100)) EXPECT_EQ(s, 0);
    EXPECT_EQ(waveOutClose(h), MMSYSERR_NOERROR);
}

TEST_F(WaveOut, PositionCountsPlayedBytesAndStopsWhenTheQueueRunsDry)
{
    HWAVEOUT h = Open(1, 44100);
    Buffer a(300, 1, 0);
    Queue(h, a);
    EXPECT_EQ(Position(h), 0u);
    Mix(100);
    EXPECT_EQ(Position(h), 200u);
    Mix(1000);
    // Only 200 of these 1000 frames had data left, so the position stops at 300 frames of 2 bytes,
    // which is 600.
    EXPECT_EQ(Position(h), 600u);
    Mix(1000);
    EXPECT_EQ(Position(h), 600u);
    // Asked in another unit, it answers in bytes.
    MMTIME t{};
    t.wType = 1;
    EXPECT_EQ(waveOutGetPosition(h, &t, sizeof(MMTIME)), MMSYSERR_NOERROR);
    EXPECT_EQ(t.wType, TIME_BYTES);
    EXPECT_EQ(t.u.cb, 600u);
    EXPECT_EQ(waveOutClose(h), MMSYSERR_NOERROR);
}

TEST_F(WaveOut, BuffersCannotBeUnpreparedOrClosedWhileQueued)
{
    HWAVEOUT h = Open(2, 44100);
    Buffer never(10, 2, 0), a(10, 2, 0);
    // Unpreparing a header that was never prepared counts as success.
    EXPECT_EQ(waveOutUnprepareHeader(h, &never.header, sizeof(WAVEHDR)), MMSYSERR_NOERROR);
    EXPECT_EQ(waveOutWrite(h, &a.header, sizeof(WAVEHDR)), WAVERR_UNPREPARED);
    Queue(h, a);
    EXPECT_EQ(waveOutWrite(h, &a.header, sizeof(WAVEHDR)), WAVERR_STILLPLAYING);
    EXPECT_EQ(waveOutUnprepareHeader(h, &a.header, sizeof(WAVEHDR)), WAVERR_STILLPLAYING);
    // A refused close leaves the handle working: the buffer still plays out below and the second
    // close succeeds.
    EXPECT_EQ(waveOutClose(h), WAVERR_STILLPLAYING);
    // Ten frames are the whole buffer, so this one call finishes it and releases its header.
    Mix(10);
    EXPECT_EQ(waveOutUnprepareHeader(h, &a.header, sizeof(WAVEHDR)), MMSYSERR_NOERROR);
    EXPECT_EQ(a.header.dwFlags & WHDR_PREPARED, 0u);
    EXPECT_EQ(waveOutClose(h), MMSYSERR_NOERROR);
    ASSERT_FALSE(rec.events.empty());
    EXPECT_EQ(rec.events.back().message, WOM_CLOSE);

    // After close the handle is gone and nothing calls back.
    const std::size_t seen = rec.events.size();
    Mix(100);
    EXPECT_EQ(rec.events.size(), seen);
    EXPECT_EQ(waveOutWrite(h, &a.header, sizeof(WAVEHDR)), MMSYSERR_INVALHANDLE);
    EXPECT_EQ(waveOutReset(h), MMSYSERR_INVALHANDLE);
    EXPECT_EQ(waveOutClose(h), MMSYSERR_INVALHANDLE);
}

TEST_F(WaveOut, SeveralHandlesWithTheirOwnFormatsMixTogether)
{
    HWAVEOUT mono = Open(1, 22050);
    HWAVEOUT stereo = Open(2, 44100);
    // At half the mixing rate these 2205 frames fill 4410 mixed frames, while the 1000 stereo
    // frames fill just 1000.
    std::vector<std::int16_t> monoSamples(2205, 1000);  // 0.1 s
    std::vector<std::int16_t> stereoSamples;
    for (int i = 0; i < 1000; ++i) {
        stereoSamples.push_back(200);
        stereoSamples.push_back(-300);
    }
    WAVEHDR m{}, s{};
    m.lpData = reinterpret_cast<char*>(monoSamples.data());
    m.dwBufferLength = static_cast<DWORD>(monoSamples.size() * 2);
    s.lpData = reinterpret_cast<char*>(stereoSamples.data());
    s.dwBufferLength = static_cast<DWORD>(stereoSamples.size() * 2);
    // Both are queued before any mixing, so they start on the same mixed frame and overlap for the
    // first 1000.
    for (auto [h, hdr] : {std::pair{mono, &m}, std::pair{stereo, &s}}) {
        ASSERT_EQ(waveOutPrepareHeader(h, hdr, sizeof(WAVEHDR)), MMSYSERR_NOERROR);
        ASSERT_EQ(waveOutWrite(h, hdr, sizeof(WAVEHDR)), MMSYSERR_NOERROR);
    }
    const std::vector<std::int16_t> out = Mix(5000);
    // Mono goes to both sides; 22050 Hz lasts twice as many mixed frames.
    for (std::size_t f = 0; f < 1000; ++f) {
        // The sums are 1000 + 200 on the left and 1000 - 300 on the right. Constant mono samples
        // keep the expected value the same wherever the rate conversion reads between them.
        ASSERT_EQ(out[f * 2], 1200) << f;
        ASSERT_EQ(out[f * 2 + 1], 700) << f;
    }
    for (std::size_t f = 1000; f < 4410; ++f) {
        ASSERT_EQ(out[f * 2], 1000) << f;
        ASSERT_EQ(out[f * 2 + 1], 1000) << f;
    }
    for (std::size_t f = 4410; f < 5000; ++f) ASSERT_EQ(out[f * 2], 0) << f;
    // Each position counts in the handle's own format: 2205 mono frames of 2 bytes, not the 4410
    // frames they lasted in the mix.
    EXPECT_EQ(Position(mono), 2205u * 2);
    EXPECT_EQ(Position(stereo), 1000u * 4);
    EXPECT_EQ(Done().size(), 2u);
    EXPECT_EQ(waveOutClose(mono), MMSYSERR_NOERROR);
    EXPECT_EQ(waveOutClose(stereo), MMSYSERR_NOERROR);
}

TEST_F(WaveOut, RefusesFormatsItCannotPlay)
{
    struct Case {
        const char* what;
        WAVEFORMATEX format;
    };
    WAVEFORMATEX eightBit = Pcm16(2, 44100);
    eightBit.wBitsPerSample = 8;
    WAVEFORMATEX float32 = Pcm16(2, 44100);
    float32.wFormatTag = 3;
    WAVEFORMATEX badAlign = Pcm16(2, 44100);
    // Two 16-bit channels take 4 bytes a frame, so 3 contradicts the other fields.
    badAlign.nBlockAlign = 3;
    const Case cases[] = {
        {"8-bit", eightBit}, {"float", float32}, {"six channels", Pcm16(6, 44100)},
        {"rate 0", Pcm16(2, 0)}, {"block align", badAlign},
    };
    for (const Case& c : cases) {
        HWAVEOUT h = nullptr;
        EXPECT_EQ(waveOutOpen(&h, WAVE_MAPPER, &c.format, 0, 0, CALLBACK_NULL), WAVERR_BADFORMAT) << c.what;
        // A refused open must leave the caller's handle null.
        EXPECT_EQ(h, nullptr) << c.what;
    }
    const WAVEFORMATEX good = Pcm16(2, 44100);
    HWAVEOUT h = nullptr;
    // The format is a playable one, which leaves the device number as the reason for the refusal.
    EXPECT_EQ(waveOutOpen(&h, 3, &good, 0, 0, CALLBACK_NULL), MMSYSERR_BADDEVICEID);
}
