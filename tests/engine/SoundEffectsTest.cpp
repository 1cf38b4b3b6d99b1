/*
 * Checks the sound effect store by what can be heard in the mix, by its reference counts and by
 * how often it asks for a resource. The fixture switches to manual audio, registers its wave files
 * and only then initialises the shared SoundEffects instance, which it shuts down after each test.
 * Sound advances only when MixNow pulls frames, and the beeps have a constant level, so
 * overlapping plays can be checked by adding their levels. The start-up test does without the
 * fixture because it has to set the configuration flags before Init.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/audio/SoundEffects.h"
#include "game/flow/GameConfig.h"
#include "platform/audio/AudioTesting.h"
#include "tests/fixtures/SoundFiles.h"
#include "tests/support/FakeAudioResources.h"
#include "tests/support/MixCapture.h"

namespace {

// 200 frames of a constant stereo level.
fixtures::Bytes Beep(int level = 1000)
{
    // 400 values make 200 frames of two channels. The level does not change the file's size, which
    // is why the tests can pass Beep().size() along with a beep of another level.
    return fixtures::MakeWav({44100, 2, 16, false}, std::vector<int>(400, level));
}

// A heap copy to hand to LoadFromMemory, which takes it over even when the name is already loaded.
// The tests must not delete it.
unsigned char* Owned(const fixtures::Bytes& bytes)
{
    auto* copy = new unsigned char[bytes.size()];
    std::copy(bytes.begin(), bytes.end(), copy);
    return copy;
}

class SoundEffectsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform_testing::UseManualAudio();
        resources.Add("beep.wav", Beep());
        resources.Add("broken.wav", fixtures::Bytes{'R', 'I', 'F', 'F', 1, 2, 3});
        resources.Add("headless.wav", fixtures::WavWithoutRiffHeader());
        sounds = SoundEffects::Instance();
        sounds->Init(nullptr);
    }
    // The instance is shared by all tests, so sounds and counts left in it would show up in the
    // next one.
    void TearDown() override { SoundEffects::Instance()->Shutdown(); }

    FakeAudioResources resources;
    SoundEffects* sounds = nullptr;
};

}  // namespace

TEST_F(SoundEffectsTest, PlayLoadsOnFirstUseAndEveryPlayIsHeard)
{
    EXPECT_EQ(sounds->Play("beep.wav"), 1);
    MixNow(50);
    EXPECT_EQ(sounds->Play("beep.wav"), 1);  // the next tick: both sound
    const std::vector<std::int16_t> out = MixNow(200);
    // Of the first beep's 200 frames 50 are gone, so it overlaps the second for frames 0 to 149
    // (1000 + 1000) and the second sounds alone from 150 to 199. Indices are doubled because the
    // samples are interleaved.
    EXPECT_EQ(out[0], 2000);
    EXPECT_EQ(out[149 * 2], 2000);
    EXPECT_EQ(out[150 * 2], 1000);
    EXPECT_EQ(out[199 * 2], 1000);
    EXPECT_EQ(resources.Requests("beep.wav"), 1);
    EXPECT_EQ(sounds->ReferenceCount("beep.wav"), 1);  // playing does not count
}

TEST_F(SoundEffectsTest, LoadsAreCountedAndTheLastUnloadReleases)
{
    struct Step {
        const char* action;  // "load", "memory", "unload", "play"
        int result;          // of the call: 1 / 0, or whether a segment came back
        int countAfter;
    };
    // Each row starts from the count the row before it left, so the order matters. A play counts
    // once when it has to load the sound, and an unload at zero is refused and leaves the count at
    // zero.
    const Step steps[] = {
        {"play", 1, 1},   {"load", 1, 2},   {"memory", 1, 3}, {"unload", 1, 2},
        {"unload", 1, 1}, {"unload", 1, 0}, {"unload", 0, 0}, {"play", 1, 1},
    };
    for (const Step& s : steps) {
        const std::string action = s.action;
        int result = 0;
        if (action == "play") result = sounds->Play("beep.wav");
        if (action == "load") result = sounds->Load("beep.wav", "") != nullptr;
        if (action == "memory") result = sounds->LoadFromMemory("beep.wav", Owned(Beep(5)), static_cast<int>(Beep().size())) != nullptr;
        if (action == "unload") result = sounds->Unload("beep.wav");
        EXPECT_EQ(result, s.result) << action;
        EXPECT_EQ(sounds->ReferenceCount("beep.wav"), s.countAfter) << action;
    }
    // Released at zero, so the last play read the sound again.
    EXPECT_EQ(resources.Requests("beep.wav"), 2);
}

TEST_F(SoundEffectsTest, LoadFromMemoryOfALoadedNameKeepsTheFirstSound)
{
    IDirectMusicSegment8* first = sounds->LoadFromMemory("anim.wav", Owned(Beep(700)), static_cast<int>(Beep().size()));
    ASSERT_NE(first, nullptr);
    // The second copy is freed at once (the leak checker would say otherwise).
    EXPECT_EQ(sounds->LoadFromMemory("anim.wav", Owned(Beep(9000)), static_cast<int>(Beep().size())), first);
    EXPECT_EQ(sounds->LoadFromMemory("none.wav", nullptr, 0), nullptr);
    EXPECT_EQ(sounds->Play("anim.wav"), 1);
    // 700 and not 9000: the second load returned the stored segment and its own data was dropped.
    EXPECT_EQ(MixNow(1)[0], 700);
    EXPECT_EQ(resources.Requests("anim.wav"), 0);
}

TEST_F(SoundEffectsTest, MissingOrDamagedSoundsAreNotStored)
{
    const char* names[] = {"missing.wav", "broken.wav", "headless.wav"};
    for (const char* name : names) {
        EXPECT_EQ(sounds->Play(name), 0) << name;
        EXPECT_EQ(sounds->Play(name), 0) << name;
        EXPECT_EQ(sounds->ReferenceCount(name), 0) << name;
        // A failure is not remembered, so a sound that turns up later can still be loaded.
        EXPECT_EQ(resources.Requests(name), 2) << name;  // each play tries again
        EXPECT_EQ(sounds->Unload(name), 0) << name;
    }
    EXPECT_EQ(sounds->LoadFromMemory("garbage.wav", Owned(fixtures::Bytes(64, 7)), 64), nullptr);
    EXPECT_EQ(platform_testing::EffectVoiceCount(), 0);
}

TEST_F(SoundEffectsTest, TheSwitchSilencesLaterPlaysOnly)
{
    sounds->Play("beep.wav");
    sounds->SetEnabled(0);
    EXPECT_EQ(sounds->Play("beep.wav"), 1);
    // This name was never registered, so the answer 1 shows that the switch is tested before the
    // sound is looked up.
    EXPECT_EQ(sounds->Play("other.wav"), 1);
    EXPECT_EQ(resources.Requests("other.wav"), 0);  // nothing loaded while off
    EXPECT_EQ(platform_testing::EffectVoiceCount(), 1);  // the one already playing finishes
    EXPECT_EQ(MixNow(1)[0], 1000);
    sounds->SetEnabled(1);
    sounds->Play("beep.wav");
    // The first beep has played only one of its 200 frames and still holds its voice beside the
    // new one.
    EXPECT_EQ(platform_testing::EffectVoiceCount(), 2);
}

TEST_F(SoundEffectsTest, StopAllSilencesEveryEffect)
{
    sounds->Play("beep.wav");
    sounds->Play("beep.wav");
    sounds->StopAll();
    EXPECT_EQ(MixNow(1)[0], 0);
    sounds->PlayQueued();  // nothing is ever queued
    EXPECT_EQ(platform_testing::EffectVoiceCount(), 0);
    EXPECT_EQ(sounds->Play("beep.wav"), 1);
    // A level of 1000 shows the new beep alone; the two stopped ones do not come back with it.
    EXPECT_EQ(MixNow(1)[0], 1000);
}

TEST_F(SoundEffectsTest, AnUnloadedSoundStillPlayingFinishes)
{
    sounds->LoadFromMemory("anim.wav", Owned(Beep(300)), static_cast<int>(Beep().size()));
    sounds->Play("anim.wav");
    MixNow(20);
    EXPECT_EQ(sounds->Unload("anim.wav"), 1);
    const std::vector<std::int16_t> out = MixNow(200);
    // 20 of the 200 frames were mixed before the unload, so 180 remain: frames 0 to 179 sound and
    // 180 is silent. The voice must keep the samples alive although the count has reached zero.
    EXPECT_EQ(out[0], 300);
    EXPECT_EQ(out[179 * 2], 300);
    EXPECT_EQ(out[180 * 2], 0);
}

TEST(SoundEffectsStartUp, ASavedSoundOffSurvivesInitialisation)
{
    platform_testing::UseManualAudio();
    FakeAudioResources resources;
    resources.Add("beep.wav", Beep());
    // The save is applied before sound is set up: music on, sound effects off.
    GameConfig::Instance()->SetFlags(0x10011);
    // Init must take over the setting that is already there; resetting it to on would lose the
    // saved choice.
    SoundEffects::Instance()->Init(nullptr);
    EXPECT_EQ(SoundEffects::Instance()->IsEnabled(), 0);
    EXPECT_EQ(SoundEffects::Instance()->Play("beep.wav"), 1);
    EXPECT_EQ(platform_testing::EffectVoiceCount(), 0);
    // The flags differ from the first ones only in 0x10000, and clearing it turns effects on at
    // once, without another Init.
    GameConfig::Instance()->SetFlags(0x11);
    EXPECT_EQ(SoundEffects::Instance()->IsEnabled(), 1);
    SoundEffects::Instance()->Play("beep.wav");
    EXPECT_EQ(platform_testing::EffectVoiceCount(), 1);
    SoundEffects::Instance()->Shutdown();
    // Both shared instances are reset so that these flags do not reach another test.
    GameConfig::DestroyInstance();
}
