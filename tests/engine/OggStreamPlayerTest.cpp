// The stream player against short tracks encoded in the test, heard by
// pulling the mix by hand.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "engine/audio/OggStreamPlayer.h"
#include "platform/audio/AudioTesting.h"
#include "platform/win32/Win32Testing.h"
#include "tests/fixtures/SoundFiles.h"
#include "tests/support/FakeAudioResources.h"
#include "tests/support/MixCapture.h"

namespace {

using Clock = std::chrono::steady_clock;

// A 440 Hz tone with a faint hiss, about 140 kbit/s like real music.
fixtures::Bytes Tone(double seconds, int channels = 2, int rate = 44100, float amplitude = 0.5f,
                     const std::string& comment = "")
{
    std::vector<float> samples = fixtures::Sine(440.0, seconds, rate, channels, amplitude);
    fixtures::AddHiss(samples, 0.005f);
    return fixtures::EncodeOgg(samples, channels, rate, 0.4f, comment);
}

// The same tone, its size padded by the comment to a whole number of chunks.
fixtures::Bytes ToneOfWholeChunks(double seconds)
{
    const long chunk = OggStreamPlayer::CHUNK_BYTES;
    // The encoded size can't be computed beforehand, so the comment length is corrected round by
    // round until the size divides evenly. It starts at one character, the smallest length the
    // loop allows.
    long extra = 1;
    long target = 0;
    for (int attempt = 0; attempt < 40; ++attempt) {
        fixtures::Bytes file = Tone(seconds, 2, 44100, 0.5f, std::string(static_cast<std::size_t>(extra), 'x'));
        const long size = static_cast<long>(file.size());
        if (size % chunk == 0) return file;
        // The target is set once, on the first miss, so that later rounds close in on one size. If
        // a chunk were 4000 bytes and the first file 10000, the target would be 12000 and the
        // first step 2000 * 255 / 256 = 1992 characters.
        if (target == 0) target = (size / chunk + 1) * chunk;
        // The page lacing adds a byte for every 255 of the comment.
        const long step = (target - size) * 255 / 256;
        // A file one byte off gives a step of 0 (255 / 256), which would encode the same file
        // until the attempts run out, so the length then moves by one character towards the
        // target.
        extra = std::max(1L, extra + (step != 0 ? step : (target > size ? 1 : -1)));
    }
    // Empty means that 40 attempts did not land on a boundary. The looping test asserts on this
    // before it uses the file.
    return {};
}

// What the player should queue: the reference decode converted its way.
std::vector<std::int16_t> Expected(const fixtures::Bytes& file, float volume)
{
    return fixtures::ToPcm16(fixtures::DecodeOgg(file).samples, volume);
}

// The pass end to end, cut to exactly the given number of samples. An empty pass with samples
// above 0 would never leave the loop.
std::vector<std::int16_t> Repeated(const std::vector<std::int16_t>& pass, std::size_t samples)
{
    std::vector<std::int16_t> out;
    while (out.size() < samples) out.insert(out.end(), pass.begin(), pass.end());
    out.resize(samples);
    return out;
}

// Index of the first differing sample, or -1.
long FirstDifference(const std::vector<std::int16_t>& a, const std::vector<std::int16_t>& b)
{
    // Different lengths are reported as the shorter length, even if an earlier sample differs too.
    // A result of -1 therefore proves equal length and equal content.
    if (a.size() != b.size()) return static_cast<long>(std::min(a.size(), b.size()));
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i]) return static_cast<long>(i);
    }
    return -1;
}

// Waits until the player has filled every buffer and waits for one back.
void WaitUntilQueueIsFull()
{
    // No real count equals this start value, so the first reading is taken as a change and starts
    // the steady period.
    std::uint64_t last = ~0ull;
    auto steady = Clock::now();
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    while (Clock::now() < deadline) {
        const std::uint64_t now = platform_testing::QueuedWaveFrames();
        if (now != last) {
            last = now;
            // Each change restarts the 350 ms wait. A count of 0 never ends it, since a queue that
            // is still empty is also steady before the first buffer arrives.
            steady = Clock::now();
        } else if (now > 0 && Clock::now() - steady > std::chrono::milliseconds(350)) {
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// Manual audio is switched on before a player exists, so queued sound moves on only when a test
// pulls the mix. The players are locals of the test bodies and are gone before the resources they
// read from.
class OggPlayer : public ::testing::Test {
protected:
    void SetUp() override { platform_testing::UseManualAudio(); }
    FakeAudioResources resources;
};

}  // namespace

TEST_F(OggPlayer, DecodesTheTrackSampleForSampleAtItsVolume)
{
    struct Case {
        const char* what;
        float amplitude;
        float volume;
    };
    // The loud one clips: clamped before the volume is applied.
    const Case cases[] = {{"full volume", 0.5f, 1.0f}, {"music volume, clipping", 1.3f, 0.4f}};
    for (const Case& c : cases) {
        const fixtures::Bytes file = Tone(1.0, 2, 44100, c.amplitude);
        resources.Add("tone.ogg", file);
        const std::vector<std::int16_t> expected = Expected(file, c.volume);
        // The samples are interleaved stereo, so half their number is the frame count. This checks
        // the reference decode itself before the player is measured against it.
        ASSERT_NEAR(double(expected.size() / 2), 44100.0, 64.0) << c.what;

        OggStreamPlayer player;
        ASSERT_EQ(player.Open("tone.ogg"), 1) << c.what;
        EXPECT_EQ(player.GetState(), OGG_PAUSED);
        // The volume is set while the player is still paused. Once it plays, buffers could already
        // be queued at the old volume and the first samples would differ.
        ASSERT_EQ(player.SetVolume(c.volume), 1);
        player.Play();
        const std::vector<std::int16_t> heard = CaptureQueuedMix(expected.size() / 2);
        EXPECT_EQ(FirstDifference(heard, expected), -1) << c.what;
        // This does not rest on the reference decode: a mistake shared by the decoder and the
        // player would pass the comparison above but not give 440 Hz.
        EXPECT_NEAR(fixtures::ZeroCrossingFrequency(heard.data(), heard.size() / 2, 2, 0, 44100), 440.0, 4.0) << c.what;
        EXPECT_EQ(player.Stop(), 1);
        EXPECT_EQ(player.GetState(), OGG_STOPPED);
    }
}

TEST_F(OggPlayer, TheTrackLoopsWithNothingLostOrRepeated)
{
    struct Case {
        const char* what;
        fixtures::Bytes file;
    };
    // In the second case the last chunk read is a full one, so a short read can't mark the end of
    // the track.
    const Case cases[] = {
        {"ends inside a chunk", Tone(0.7)},
        {"ends on a chunk boundary", ToneOfWholeChunks(0.7)},
    };
    for (const Case& c : cases) {
        ASSERT_FALSE(c.file.empty()) << c.what;
        resources.Add("loop.ogg", c.file);
        const std::vector<std::int16_t> pass = Expected(c.file, 1.0f);
        OggStreamPlayer player;
        ASSERT_EQ(player.Open("loop.ogg"), 1) << c.what;
        player.Play();
        const std::size_t samples = pass.size() / 4 * 5;  // two and a half passes, whole frames
        const std::vector<std::int16_t> heard = CaptureQueuedMix(samples / 2);
        // The expected samples join the end of one pass directly to the start of the next, so a
        // gap, a dropped tail or a repeated chunk shows up as the index where it begins.
        EXPECT_EQ(FirstDifference(heard, Repeated(pass, samples)), -1) << c.what << ", one pass is " << pass.size();
        player.Stop();
    }
}

TEST_F(OggPlayer, AMonoTrackAtAnotherRateIsHeardAtItsPitchOnBothSides)
{
    const fixtures::Bytes file = Tone(1.0, 1, 22050);
    resources.Add("mono.ogg", file);
    OggStreamPlayer player;
    ASSERT_EQ(player.Open("mono.ogg"), 1);
    player.Play();
    // Two and a half passes, each twice as long once mixed.
    const std::vector<std::int16_t> heard = CaptureQueuedMix(110250);
    ASSERT_EQ(heard.size(), 110250u * 2);
    // The pitch is measured on the second channel and the loudness below on the first, so both
    // sides have to carry the tone.
    EXPECT_NEAR(fixtures::ZeroCrossingFrequency(heard.data(), heard.size() / 2, 2, 1, 44100), 440.0, 4.0);
    // No gap at the loops: every 10 ms window sounds.
    const double full = fixtures::Rms(heard.data(), heard.size() / 2, 2, 0);
    // 441 frames are 10 ms at 44100 Hz and hold about 4.4 periods of the tone. The level of each
    // window thus stays close to that of the whole, and half of it is a wide margin that silence
    // at a loop still fails.
    for (std::size_t at = 0; at + 441 <= heard.size() / 2; at += 441) {
        ASSERT_GT(fixtures::Rms(heard.data() + at * 2, 441, 2, 0), full * 0.5) << "window at frame " << at;
        ASSERT_EQ(heard[at * 2], heard[at * 2 + 1]);
    }
    player.Stop();
}

TEST_F(OggPlayer, PauseLetsTheQueuePlayOutAndPlayGoesOnWhereDecodingStopped)
{
    const fixtures::Bytes file = Tone(3.0);
    resources.Add("long.ogg", file);
    const std::vector<std::int16_t> expected = Expected(file, 1.0f);
    OggStreamPlayer player;
    ASSERT_EQ(player.Open("long.ogg"), 1);
    player.Play();
    // Pausing only after the queue has settled ensures that there is sound left to play out.
    WaitUntilQueueIsFull();
    player.Pause();
    EXPECT_EQ(player.GetState(), OGG_PAUSED);
    EXPECT_EQ(player.GetVolume(), 0.0f);
    // The whole track is asked for, but only what was queued before the pause comes back. The
    // length of the result marks where decoding stopped.
    std::vector<std::int16_t> heard = CaptureQueuedMix(expected.size() / 2, 400);
    const std::size_t beforePause = heard.size();
    EXPECT_GT(beforePause, 0u);
    EXPECT_LT(beforePause, expected.size());
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(platform_testing::QueuedWaveFrames(), 0u);  // nothing decoded while paused

    // Pause has set the volume to 0. Without this line the rest of the track would be decoded as
    // silence and the comparison would fail.
    player.SetVolume(1.0f);
    player.Play();
    const std::vector<std::int16_t> rest = CaptureQueuedMix((expected.size() - beforePause) / 2);
    heard.insert(heard.end(), rest.begin(), rest.end());
    // The two parts are compared as one track, so a chunk skipped or decoded twice around the
    // pause is found.
    EXPECT_EQ(FirstDifference(heard, expected), -1) << "paused after " << beforePause;
    player.Stop();
}

TEST_F(OggPlayer, OpenWhilePlayingAndVolumeAboveOneAreRefused)
{
    resources.Add("tone.ogg", Tone(1.0));
    OggStreamPlayer player;
    ASSERT_EQ(player.Open("tone.ogg"), 1);
    player.Play();
    EXPECT_EQ(player.Open("tone.ogg"), 0);
    EXPECT_EQ(player.GetState(), OGG_PLAYING);

    // The rows build on each other: a refused value must leave the one set before it, so 1.5 keeps
    // 0.4 and NAN keeps 1.0. NAN has its own row because it compares false with everything and
    // would slip past a plain "greater than one" test.
    const struct {
        float value;
        int result;
        float kept;
    } volumes[] = {{0.4f, 1, 0.4f}, {1.5f, 0, 0.4f}, {1.0f, 1, 1.0f}, {NAN, 0, 1.0f}, {0.0f, 1, 0.0f}};
    for (const auto& v : volumes) {
        EXPECT_EQ(player.SetVolume(v.value), v.result) << v.value;
        EXPECT_EQ(player.GetVolume(), v.kept) << v.value;
    }
    player.Stop();
}

TEST_F(OggPlayer, FilesThatCannotBeOpenedStaySilent)
{
    const fixtures::Bytes good = Tone(1.0);
    fixtures::Bytes badSetup = good;
    // Inside the second page (comment and setup headers), past its page header.
    for (std::size_t i = 200; i < 400 && i < badSetup.size(); ++i) badSetup[i] ^= 0x5A;
    fixtures::Bytes garbage(12000);
    for (std::size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<unsigned char>(i * 7 + 3);
    resources.Add("short.ogg", fixtures::Bytes(good.begin(), good.begin() + 3000));
    resources.Add("garbage.ogg", garbage);
    resources.Add("badsetup.ogg", badSetup);
    resources.Add("empty.ogg", {});
    // After a failed Open, Play must queue nothing and Stop must still answer 1. The wait gives a
    // thread that was started by mistake time to queue something.
    for (const char* name : {"missing.ogg", "short.ogg", "garbage.ogg", "badsetup.ogg", "empty.ogg"}) {
        OggStreamPlayer player;
        EXPECT_EQ(player.Open(name), 0) << name;
        player.Play();
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        EXPECT_EQ(platform_testing::QueuedWaveFrames(), 0u) << name;
        EXPECT_EQ(player.Stop(), 1) << name;
    }
}

TEST_F(OggPlayer, DamagedOrTruncatedTracksPlayOnAndStopCleanly)
{
    const fixtures::Bytes good = Tone(1.5);
    fixtures::Bytes flipped = good;
    // Inverting 64 bytes in the middle leaves the headers at the start intact, so Open still
    // succeeds and the damage is met only during playback.
    for (std::size_t i = good.size() / 2; i < good.size() / 2 + 64; ++i) flipped[i] ^= 0xFF;
    const struct {
        const char* what;
        fixtures::Bytes file;
    } cases[] = {
        {"truncated", fixtures::Bytes(good.begin(), good.begin() + static_cast<long>(good.size() * 6 / 10))},
        {"damaged in the middle", flipped},
    };
    for (const auto& c : cases) {
        resources.Add("bad.ogg", c.file);
        OggStreamPlayer player;
        ASSERT_EQ(player.Open("bad.ogg"), 1) << c.what;
        player.Play();
        // Two passes and more: the track goes round again after the damage.
        const std::vector<std::int16_t> heard = CaptureQueuedMix(44100 * 2, 2000);
        EXPECT_EQ(heard.size(), 44100u * 2 * 2) << c.what;
        // The offset counts samples: 44100 * 2 is one second in. The second measured from there
        // lies behind the damage at about 0.75 s and behind the cut at about 0.9 s, so it is loud
        // only if playback went on.
        EXPECT_GT(fixtures::Rms(heard.data() + 44100 * 2, 44100, 2, 0), 1000.0) << c.what;
        const auto start = Clock::now();
        EXPECT_EQ(player.Stop(), 1) << c.what;
        EXPECT_LT(Clock::now() - start, std::chrono::seconds(2)) << c.what;
    }
}

TEST_F(OggPlayer, StopReturnsWhileEveryBufferIsStillQueued)
{
    resources.Add("tone.ogg", Tone(3.0));
    OggStreamPlayer player;
    ASSERT_EQ(player.Open("tone.ogg"), 1);
    player.Play();
    // Nothing is mixed: the thread has filled all four and waits for one back.
    WaitUntilQueueIsFull();
    // No buffer will come back, as nothing pulls the mix. Stop has to wake the waiting thread
    // itself; if it waited for the queue to play out, it would hang.
    const auto start = Clock::now();
    EXPECT_EQ(player.Stop(), 1);
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(2));
    EXPECT_EQ(platform_testing::QueuedWaveFrames(), 0u);
    EXPECT_EQ(player.Stop(), 1);  // a second stop finds nothing to do
}

TEST_F(OggPlayer, AStreamThreadThatCannotStartLeavesTheTrackSilent)
{
    resources.Add("tone.ogg", Tone(1.0));
    {
        // One start fails, and Open already reports it although the track is good, which shows
        // that the thread is started there and not in Play.
        platform_testing::FailThreadStarts(1);
        OggStreamPlayer player;
        EXPECT_EQ(player.Open("tone.ogg"), 0);
        player.Play();
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_EQ(platform_testing::QueuedWaveFrames(), 0u);
        EXPECT_EQ(player.Stop(), 1);
    }
    // Once threads start again, so does the music.
    OggStreamPlayer player;
    ASSERT_EQ(player.Open("tone.ogg"), 1);
    player.Play();
    // 4410 frames of two samples each, a tenth of a second of sound.
    EXPECT_EQ(CaptureQueuedMix(4410).size(), 8820u);
    EXPECT_EQ(player.Stop(), 1);
}
