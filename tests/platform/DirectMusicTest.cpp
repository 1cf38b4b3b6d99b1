// Sound segments from WAV bytes through the DirectMusic stand-in, heard by
// pulling the mix directly.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/audio/AudioTesting.h"
#include "platform/audio/Mixer.h"
#include "platform/dmusic/DirectMusic.h"
#include "platform/winmm/WaveOut.h"
#include "tests/fixtures/SoundFiles.h"
#include "tests/support/MixCapture.h"

namespace {

// Every test gets a fresh loader and performance, since GoogleTest builds a new fixture object for
// each one. The usual path is bytes to Segment, the segment to Play, then MixNow to pull the mixed
// frames. Time moves on only by the frames a test pulls, so exact frame positions can be checked.
class DirectMusic : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Comes before InitAudio, so the performance already starts with the mix pulled by hand.
        platform_testing::UseManualAudio();
        void* object = nullptr;
        ASSERT_EQ(CoCreateInstance(CLSID_DirectMusicLoader, nullptr, CLSCTX_INPROC, IID_IDirectMusicLoader8, &object), S_OK);
        loader = static_cast<IDirectMusicLoader8*>(object);
        ASSERT_EQ(CoCreateInstance(CLSID_DirectMusicPerformance, nullptr, CLSCTX_INPROC, IID_IDirectMusicPerformance8,
                                   &object),
                  S_OK);
        performance = static_cast<IDirectMusicPerformance8*>(object);
        ASSERT_EQ(performance->InitAudio(nullptr, nullptr, nullptr, DMUS_APATH_DYNAMIC_STEREO, 64, DMUS_AUDIOF_ALL, nullptr),
                  S_OK);
    }

    // Also runs after a test that closed the performance itself, so CloseDown has to accept a
    // second call.
    void TearDown() override
    {
        performance->CloseDown();
        performance->Release();
        loader->Release();
    }

    // The caller owns the reference handed back.
    IDirectMusicSegment8* Segment(const fixtures::Bytes& wav)
    {
        DMUS_OBJECTDESC d{};
        d.dwSize = 848;
        d.dwValidData = DMUS_OBJ_CLASS | DMUS_OBJ_MEMORY;
        d.guidClass = CLSID_DirectMusicSegment;
        d.llMemLength = static_cast<std::int64_t>(wav.size());
        // The description only points at the caller's bytes, so they must live at least until
        // GetObject returns.
        d.pbMemData = wav.data();
        void* object = nullptr;
        // Null stands for a refused sound; the tests of damaged files compare against it.
        if (FAILED(loader->GetObject(&d, IID_IDirectMusicSegment8, &object))) return nullptr;
        return static_cast<IDirectMusicSegment8*>(object);
    }

    void Play(IDirectMusicSegment8* segment)
    {
        // A secondary segment sounds beside those already playing, which the overlap and voice
        // limit tests need. A failed ASSERT here leaves only this helper, not the test that called
        // it.
        ASSERT_EQ(performance->PlaySegmentEx(segment, nullptr, nullptr, DMUS_SEGF_SECONDARY, 0, nullptr, nullptr, nullptr),
                  S_OK);
    }

    IDirectMusicLoader8* loader = nullptr;
    IDirectMusicPerformance8* performance = nullptr;
};

// A constant stereo sound at the mix rate: left 1234, right -2345.
fixtures::Bytes ConstantWav(int frames)
{
    // Samples are interleaved left, right, so 441 frames make 882 values. The sides differ in size
    // and sign, so swapped or merged channels show up. Zero frames give an empty data chunk.
    std::vector<int> samples;
    for (int i = 0; i < frames; ++i) {
        samples.push_back(1234);
        samples.push_back(-2345);
    }
    return fixtures::MakeWav({44100, 2, 16, false}, samples);
}

}  // namespace

TEST_F(DirectMusic, AWavSoundPlaysAtItsLevelForItsLength)
{
    IDirectMusicSegment8* segment = Segment(ConstantWav(441));
    ASSERT_NE(segment, nullptr);
    Play(segment);
    const std::vector<std::int16_t> out = MixNow(1000);
    // 441 frames are 10 ms at 44100 Hz. With the file already in the mix's format, each frame must
    // come through unchanged, not merely close.
    for (std::size_t f = 0; f < 441; ++f) {
        ASSERT_EQ(out[f * 2], 1234) << f;
        ASSERT_EQ(out[f * 2 + 1], -2345) << f;
    }
    for (std::size_t f = 441; f < 1000; ++f) ASSERT_EQ(out[f * 2], 0) << f;
    // The voice must go once its last frame is mixed, even though the test still holds the
    // segment.
    EXPECT_EQ(platform_testing::EffectVoiceCount(), 0);
    segment->Release();
}

TEST_F(DirectMusic, OtherWavFormatsAreConvertedToTheMix)
{
    struct Case {
        const char* what;
        fixtures::WavFormat format;
        int sample;          // the file's own value
        // 8-bit WAV samples are unsigned around 128, so 192 becomes (192 - 128) * 256 = 16384. The
        // 16-bit values keep their level.
        double level;        // expected in the mix
        std::size_t frames;  // in the file
    };
    const Case cases[] = {
        {"8-bit mono 22050 Hz", {22050, 1, 8, false}, 192, 16384.0, 2205},
        {"16-bit mono 11025 Hz after a LIST chunk", {11025, 1, 16, true}, -8000, -8000.0, 1103},
        {"16-bit stereo 48000 Hz", {48000, 2, 16, false}, 3000, 3000.0, 4800},
    };
    for (const Case& c : cases) {
        std::vector<int> samples(c.frames * static_cast<std::size_t>(c.format.channels), c.sample);
        IDirectMusicSegment8* segment = Segment(fixtures::MakeWav(c.format, samples));
        ASSERT_NE(segment, nullptr) << c.what;
        // The length scales with the rates: 2205 frames at 22050 Hz become 4410, and 4800 at 48000
        // Hz also become 4410.
        const double expectedFrames = double(c.frames) * 44100.0 / c.format.rate;
        // Samples() holds interleaved stereo even for a mono file, hence the division by 2. For
        // 4410 frames the tolerance is about 104 frames.
        EXPECT_NEAR(double(segment->Samples()->size() / 2), expectedFrames, expectedFrames * 0.02 + 16) << c.what;
        Play(segment);
        const std::vector<std::int16_t> out = MixNow(static_cast<std::size_t>(expectedFrames) + 2000);
        // Away from the ends, where a resampler may ramp, both sides hold the level.
        const std::size_t middle = static_cast<std::size_t>(expectedFrames / 2);
        EXPECT_NEAR(out[middle * 2], c.level, std::abs(c.level) * 0.01) << c.what;
        EXPECT_NEAR(out[middle * 2 + 1], c.level, std::abs(c.level) * 0.01) << c.what;
        // 1000 frames past the expected end is well beyond the length tolerance, and still inside
        // the 2000 extra frames pulled.
        const std::size_t after = static_cast<std::size_t>(expectedFrames) + 1000;
        EXPECT_EQ(out[after * 2], 0) << c.what;
        segment->Release();
    }
}

TEST_F(DirectMusic, DamagedWavBytesMakeNoSegment)
{
    fixtures::Bytes good = ConstantWav(100);
    fixtures::Bytes notRiff = good;
    notRiff[0] = 'X';
    // 20 bytes hold the RIFF header and the head of the first chunk, but nothing of its contents.
    fixtures::Bytes headerOnly(good.begin(), good.begin() + 20);
    fixtures::Bytes zeroRate = good;
    // Bytes 24 to 27 hold the sample rate in this layout.
    zeroRate[24] = zeroRate[25] = zeroRate[26] = zeroRate[27] = 0;
    fixtures::Bytes tinyRate = fixtures::MakeWav({8, 1, 16, false}, std::vector<int>(1000, 1));
    // A sound without one whole frame is not stored: an empty data chunk, or
    // three bytes of a four-byte frame.
    fixtures::Bytes noFrames = ConstantWav(0);
    fixtures::Bytes partFrame = ConstantWav(1);
    partFrame.pop_back();
    // After the pop, three data bytes follow the four length bytes, so size - 7 is the length's
    // low byte. Setting it from 4 to 3 makes the length agree with the data, leaving the
    // incomplete frame as the only defect.
    partFrame[partFrame.size() - 7] = 3;  // the data chunk's length
    const std::pair<const char*, fixtures::Bytes> cases[] = {
        {"not RIFF", notRiff}, {"header only", headerOnly},    {"rate 0", zeroRate},
        {"8 Hz", tinyRate},    {"empty", fixtures::Bytes{}},   {"empty data chunk", noFrames},
        {"part of a frame", partFrame},
    };
    for (const auto& [what, bytes] : cases) EXPECT_EQ(Segment(bytes), nullptr) << what;
    // A description that is not from memory is refused too.
    DMUS_OBJECTDESC d{};
    d.dwValidData = DMUS_OBJ_CLASS;
    d.guidClass = CLSID_DirectMusicSegment;
    // Starts out non-null, so the last check proves that a refused call clears the pointer.
    void* object = &d;
    EXPECT_EQ(loader->GetObject(&d, IID_IDirectMusicSegment8, &object), E_INVALIDARG);
    EXPECT_EQ(object, nullptr);
}

TEST_F(DirectMusic, OnlyAFileThatBeginsWithItsRiffHeaderIsRead)
{
    const fixtures::Bytes good = ConstantWav(100);
    // The unchanged bytes load first, so the refusals below come from the changed headers alone.
    IDirectMusicSegment8* segment = Segment(good);
    ASSERT_NE(segment, nullptr);
    segment->Release();
    // The same chunks without the 8 bytes of "RIFF" and the length, and
    // without the "WAVE" after them.
    const fixtures::Bytes waveFirst(good.begin() + 8, good.end());
    fixtures::Bytes notWave = good;
    notWave[8] = 'X';
    const std::pair<const char*, fixtures::Bytes> cases[] = {
        {"\"WAVE\" first", waveFirst},
        {"\"RIFF\" without \"WAVE\"", notWave},
        {"\"WAVE\" first, data claiming 3.3 GB", fixtures::WavWithoutRiffHeader()},
    };
    for (const auto& [what, bytes] : cases) EXPECT_EQ(Segment(bytes), nullptr) << what;
}

TEST_F(DirectMusic, ChunkLengthsPastTheEndAreCutToTheBytesThere)
{
    // The data chunk claims about 4 GB; the file holds 441 frames of it.
    fixtures::Bytes file = ConstantWav(441);
    // The length field sits just before the 441 * 4 = 1764 data bytes. It is little-endian, so
    // byte 3 is the highest: 0x000006E4 becomes 0xF70006E4, which would be negative as a signed
    // 32-bit number.
    const std::size_t dataLength = file.size() - 4 - 441 * 4;
    file[dataLength + 3] = 0xF7;
    fixtures::Bytes riffToo = file;
    // Raises the top byte of the RIFF length too, so neither length matches the file.
    riffToo[7] = 0x7F;
    for (const fixtures::Bytes& bytes : {file, riffToo}) {
        IDirectMusicSegment8* segment = Segment(bytes);
        ASSERT_NE(segment, nullptr);
        EXPECT_EQ(segment->Samples()->size(), 441u * 2);
        segment->Release();
    }
}

TEST_F(DirectMusic, OverlappingPlaysAddUp)
{
    IDirectMusicSegment8* segment = Segment(ConstantWav(300));
    ASSERT_NE(segment, nullptr);
    Play(segment);
    // Uses up 100 of the first play's 300 frames, so the two plays end 100 frames apart.
    MixNow(100);
    Play(segment);
    const std::vector<std::int16_t> out = MixNow(400);
    // 200 frames of both, then 100 of the second alone.
    EXPECT_EQ(out[0], 2468);
    EXPECT_EQ(out[199 * 2 + 1], -4690);
    EXPECT_EQ(out[200 * 2], 1234);
    EXPECT_EQ(out[299 * 2], 1234);
    EXPECT_EQ(out[300 * 2], 0);
    segment->Release();
}

TEST_F(DirectMusic, TheMostVoicesAtOnceReplaceTheOldest)
{
    IDirectMusicSegment8* segment = Segment(ConstantWav(10));
    // Nothing is mixed between the plays, so no voice can end by itself and only the limit holds
    // the count down.
    for (int i = 0; i < platform_audio::MAX_EFFECT_VOICES + 6; ++i) Play(segment);
    EXPECT_EQ(platform_testing::EffectVoiceCount(), platform_audio::MAX_EFFECT_VOICES);
    const std::vector<std::int16_t> out = MixNow(1);
    // Takes at least 27 voices to reach: 26 * 1234 = 32084 still fits in 16 bits, 27 * 1234 =
    // 33318 does not.
    EXPECT_EQ(out[0], 32767);  // clamped, not wrapped
    segment->Release();
}

TEST_F(DirectMusic, StopSilencesSoundEffectsButNotMusic)
{
    // Music plays through a wave handle of its own.
    std::vector<std::int16_t> music(2 * 1000, 100);
    WAVEHDR header{};
    // The header points into the vector, so music must outlive the playback, which ends at
    // waveOutReset.
    header.lpData = reinterpret_cast<char*>(music.data());
    header.dwBufferLength = static_cast<DWORD>(music.size() * 2);
    WAVEFORMATEX f{WAVE_FORMAT_PCM, 2, 44100, 44100 * 4, 4, 16, 0};
    HWAVEOUT wave = nullptr;
    ASSERT_EQ(waveOutOpen(&wave, WAVE_MAPPER, &f, 0, 0, CALLBACK_NULL), MMSYSERR_NOERROR);
    ASSERT_EQ(waveOutPrepareHeader(wave, &header, sizeof(WAVEHDR)), MMSYSERR_NOERROR);
    ASSERT_EQ(waveOutWrite(wave, &header, sizeof(WAVEHDR)), MMSYSERR_NOERROR);

    IDirectMusicSegment8* segment = Segment(ConstantWav(1000));
    Play(segment);
    // Music and effect add up: 100 + 1234. This shows both were sounding before Stop.
    EXPECT_EQ(MixNow(10)[0], 1334);
    // A null segment stops everything the performance plays, not one sound.
    EXPECT_EQ(performance->Stop(nullptr, nullptr, 0, 0), S_OK);
    const std::vector<std::int16_t> out = MixNow(10);
    EXPECT_EQ(out[0], 100);
    EXPECT_EQ(out[1], 100);
    EXPECT_EQ(platform_testing::EffectVoiceCount(), 0);
    // Most of the 1000 music frames are still queued, and waveOutClose refuses a handle with
    // buffers pending, so the reset goes first.
    waveOutReset(wave);
    EXPECT_EQ(waveOutClose(wave), MMSYSERR_NOERROR);
    segment->Release();
}

TEST_F(DirectMusic, ASoundReleasedWhilePlayingFinishes)
{
    // On the heap so that the bytes can be freed in mid-play.
    fixtures::Bytes* wav = new fixtures::Bytes(ConstantWav(500));
    IDirectMusicSegment8* segment = Segment(*wav);
    Play(segment);
    MixNow(100);
    // Everything the game holds goes: the bytes, the loader's and its own reference.
    delete wav;
    loader->ReleaseObjectByUnknown(segment);
    segment->Release();
    const std::vector<std::int16_t> out = MixNow(500);
    // 100 of the 500 frames were mixed before the release, so 400 remain: frames 0 to 399 sound
    // and frame 400 is silent.
    EXPECT_EQ(out[0], 1234);
    EXPECT_EQ(out[399 * 2], 1234);
    EXPECT_EQ(out[400 * 2], 0);
}

TEST_F(DirectMusic, NothingPlaysAfterCloseDown)
{
    IDirectMusicSegment8* segment = Segment(ConstantWav(100));
    Play(segment);
    // Closing drops the voice in mid-sound, before any frame is pulled, and later plays must fail
    // instead of being queued.
    EXPECT_EQ(performance->CloseDown(), S_OK);
    EXPECT_EQ(platform_testing::EffectVoiceCount(), 0);
    EXPECT_EQ(performance->PlaySegmentEx(segment, nullptr, nullptr, DMUS_SEGF_SECONDARY, 0, nullptr, nullptr, nullptr),
              E_FAIL);
    segment->Release();
}
