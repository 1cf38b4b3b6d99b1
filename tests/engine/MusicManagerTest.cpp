/*
 * Short generated Ogg tracks are played through the MusicManager singleton, and player states,
 * volumes and the mixed samples are checked. Play makes one track current and pauses the one
 * before, which stays loaded and can resume; StopAll forgets the tracks, so the next Play opens
 * the file anew. The fixture's tests pull the queued sound out by hand, while the last test lets a
 * dummy driver play in real time.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/audio/MusicManager.h"
#include "platform/audio/AudioTesting.h"
#include "tests/fixtures/SoundFiles.h"
#include "tests/support/FakeAudioResources.h"
#include "tests/support/MixCapture.h"

namespace {

fixtures::Bytes Track(double frequency)
{
    // Two seconds make 88200 stereo frames, well beyond the 20000 captured for comparison. The
    // result must be the same on every call, because one test builds the track again to work out
    // the samples it expects.
    std::vector<float> samples = fixtures::Sine(frequency, 2.0, 44100, 2, 0.5f);
    fixtures::AddHiss(samples, 0.005f);
    return fixtures::EncodeOgg(samples, 2, 44100);
}

class MusicManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform_testing::UseManualAudio();
        resources.Add("a.ogg", Track(440.0));
        resources.Add("b.ogg", Track(660.0));
        music = MusicManager::Instance();
    }
    void TearDown() override
    {
        // The tracks are stopped and the manager destroyed before the fixture's members go, so the
        // faked resources outlive the players made from them.
        MusicManager::Instance()->StopAll();
        MusicManager::DestroyInstance();
    }

    // GetOrLoad opens a track that is not loaded yet, so asking for a state or volume can itself
    // add to the request count. Ask just for names that were played, and not for an empty name,
    // which gives a null pointer.
    int State(const std::string& name) { return music->GetOrLoad(name)->player->GetState(); }
    float Volume(const std::string& name) { return music->GetOrLoad(name)->player->GetVolume(); }

    FakeAudioResources resources;
    MusicManager* music = nullptr;
};

}  // namespace

TEST_F(MusicManagerTest, OneTrackSoundsAndTheOneBeforeItWaitsToResume)
{
    music->Play("a.ogg");
    EXPECT_EQ(State("a.ogg"), OGG_PLAYING);
    EXPECT_EQ(Volume("a.ogg"), 0.4f);
    music->Play("a.ogg");  // asked every tick: nothing happens
    EXPECT_EQ(music->started, (std::list<std::string>{"a.ogg"}));

    music->Play("b.ogg");
    EXPECT_EQ(State("a.ogg"), OGG_PAUSED);
    EXPECT_EQ(State("b.ogg"), OGG_PLAYING);
    EXPECT_EQ(music->started, (std::list<std::string>{"b.ogg"}));

    music->Play("a.ogg");
    EXPECT_EQ(State("a.ogg"), OGG_PLAYING);
    EXPECT_EQ(Volume("a.ogg"), 0.4f);
    EXPECT_EQ(State("b.ogg"), OGG_PAUSED);
    EXPECT_EQ(music->started, (std::list<std::string>{"a.ogg"}));
    EXPECT_EQ(resources.Requests("a.ogg"), 1);  // resumed, not loaded again
}

TEST_F(MusicManagerTest, TheTrackIsHeardAtTheMusicVolumeFromItsStart)
{
    const fixtures::Bytes file = Track(440.0);
    // The track is decoded and scaled by 0.4 independently of the player, and the match must be
    // exact. 20000 stereo frames are 40000 samples. If StopAll merely paused, the second round
    // would continue at frame 20000 and fail.
    const std::vector<std::int16_t> expected = fixtures::ToPcm16(fixtures::DecodeOgg(file).samples, 0.4f);
    for (int round = 0; round < 2; ++round) {
        music->Play("a.ogg");
        const std::vector<std::int16_t> heard = CaptureQueuedMix(20000);
        ASSERT_EQ(heard.size(), 40000u) << round;
        EXPECT_TRUE(std::equal(heard.begin(), heard.end(), expected.begin())) << round;
        // Forgotten by StopAll: the next play opens the file again, from its start.
        music->StopAll();
        EXPECT_TRUE(music->started.empty());
    }
    EXPECT_EQ(resources.Requests("a.ogg"), 2);
}

TEST_F(MusicManagerTest, MusicOffAndInactivityReachEveryTrack)
{
    struct Step {
        const char* action;
        float expected;  // the playing track's volume after it
    };
    // Music switched off and the window being inactive silence the track independently, and 0.4
    // comes back when neither holds. After deactivate and disable, activate alone still gives 0
    // and enable then gives 0.4. Inactivity is a state and not a count: two deactivations are
    // undone by one activation.
    const Step steps[] = {
        {"disable", 0.0f},    {"play", 0.0f},       {"enable", 0.4f},    {"deactivate", 0.0f},
        {"activate", 0.4f},   {"deactivate", 0.0f}, {"deactivate", 0.0f}, {"activate", 0.4f},
        {"deactivate", 0.0f}, {"disable", 0.0f},    {"activate", 0.0f},  {"enable", 0.4f},
    };
    for (const Step& s : steps) {
        const std::string action = s.action;
        if (action == "disable") music->DisableMusic();
        if (action == "enable") music->EnableMusic();
        if (action == "play") music->Play("a.ogg");
        if (action == "deactivate") music->OnDeactivate();
        if (action == "activate") music->OnActivate();
        // Before the first Play there is no current track, and reading the volume would load one.
        if (!music->started.empty()) {
            EXPECT_EQ(Volume("a.ogg"), s.expected) << action;
        }
    }
}

TEST_F(MusicManagerTest, AMissingTrackIsSilentAndHarmsNothingElse)
{
    EXPECT_EQ(music->GetOrLoad(""), nullptr);
    music->Play("");
    EXPECT_TRUE(music->started.empty());

    EXPECT_EQ(music->Load("missing.ogg", nullptr), 0);
    // The failed entry is remembered, so playing the name twice afterwards does not search for the
    // file again and the request count stays at 1.
    EXPECT_NE(music->GetOrLoad("missing.ogg"), nullptr);  // kept, unopened
    music->Play("a.ogg");
    music->Play("missing.ogg");
    // As the game has always done: the silent track displaces the one playing.
    EXPECT_EQ(State("a.ogg"), OGG_PAUSED);
    music->Play("missing.ogg");
    EXPECT_EQ(music->started, (std::list<std::string>{"missing.ogg"}));
    EXPECT_EQ(resources.Requests("missing.ogg"), 1);
    // The wait gives a player that is still running time to queue more sound. After the capture
    // has emptied the queue, zero frames left means that neither the paused track nor the unopened
    // one is feeding it.
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    CaptureQueuedMix(1000000, 300);  // what a.ogg had queued plays out
    EXPECT_EQ(platform_testing::QueuedWaveFrames(), 0u);
}

TEST(MusicOnTheDevice, StopAllReturnsPromptlyWhileTheDeviceIsPlaying)
{
    // The dummy driver plays in real time.
    FakeAudioResources resources;
    resources.Add("a.ogg", Track(440.0));
    resources.Add("b.ogg", Track(660.0));
    MusicManager* music = MusicManager::Instance();
    music->Play("a.ogg");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    music->Play("b.ogg");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const auto start = std::chrono::steady_clock::now();
    music->StopAll();
    // At this point one track is paused and the other is playing with sound queued. The limit of
    // two seconds catches a StopAll that hangs on either of them.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    MusicManager::DestroyInstance();
}
