// The game over on the sample data, drawn for real while the play waits for
// a key: its word stands over the dimmed screen, not a black one.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "engine/animation/AnimationLibrary.h"
#include "engine/audio/SoundEffects.h"
#include "engine/files/ResourceLoader.h"
#include "platform/audio/AudioTesting.h"
#include "platform/win32/Win32Testing.h"
#include "tests/engine/GraphicsFixture.h"
#include "tests/support/StagePlay.h"
#include "tools/writers/SampleData.h"

namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t BLACK = 0xFF000000u;
// Where the announcer's 400 x 96 word stands: the middle of the screen.
constexpr int WORD_LEFT = 200, WORD_TOP = 252, WORD_RIGHT = 600, WORD_BOTTOM = 348;

int Red(std::uint32_t p) { return static_cast<int>(p >> 16 & 0xFF); }
int Green(std::uint32_t p) { return static_cast<int>(p >> 8 & 0xFF); }
int Blue(std::uint32_t p) { return static_cast<int>(p & 0xFF); }
bool InWord(int x, int y) { return x >= WORD_LEFT && x < WORD_RIGHT && y >= WORD_TOP && y < WORD_BOTTOM; }

class SampleGameOver : public GraphicsFixture {
protected:
    void SetUp() override
    {
        GraphicsFixture::SetUp();
        platform_testing::UseManualAudio();
        platform_testing::SetActive(true);
        ASSERT_EQ(Create(), 0);
    }
    void TearDown() override
    {
        GraphicsFixture::TearDown();
        ResourceLoader::DestroyInstance();
    }
};

// The stage given up on the sample's first world, lost by the time up with
// no luck (dimmed by half) or by the roulette (dimmed to black); then the
// play waits for a key long after the announcer has reached its end.
TEST_F(SampleGameOver, TheWordStaysOverTheDimmedScreenWhileThePlayWaits)
{
    const struct {
        const char* how;
        std::uint32_t settings;  // the hardest difficulty has no luck
        float fade;
    } cases[] = {{"time up without luck", 0x12, 0.5f}, {"roulette lost", 0x11, 1.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        StagePlay play;
        SoundEffects::Instance()->Init(nullptr);  // the announcers' tones
        // The sample's own archive beside its first world, and no loose files.
        fs::create_symlink(fs::path(VSK_SAMPLE_DATA) / RESOURCE_ARCHIVE, play.folder.Path() / RESOURCE_ARCHIVE);
        const fs::path previous = fs::current_path();
        fs::current_path(play.folder.Path());
        play.map = BuildSampleWorld(0);
        play.Start(0, c.settings);
        PlayField* field = play.field;
        play.PressAndRelease(KEY_P);
        play.PressAndRelease(KEY_G);
        ASSERT_EQ(field->timeLeft, 0u);
        if (c.settings == 0x11) {
            ASSERT_GT(play.TickUntil(PLAY_ROULETTE_SPIN, 300), 0);
            play.Tick({KEY_DOWN});
            play.Tick({KEY_DOWN});
            play.Tick();  // released on spin tick 3: slot 1 loses
            ASSERT_EQ(field->state, PLAY_ROULETTE_LOST);
        }
        ASSERT_GT(play.TickUntil(PLAY_GAME_OVER, 300), 0);
        for (int tick = 0; tick < 3 * AnimationLibrary::Instance()->FrameCount("TQ_アナ_gameover.pg8"); ++tick) {
            ASSERT_EQ(play.Tick(), 0);
        }
        ASSERT_EQ(field->state, PLAY_GAME_OVER);
        ASSERT_EQ(AnimationLibrary::Instance()->IsAtEnd("TQ_アナ_gameover.pg8"), 1) << "it waits at the last frame";
        EXPECT_FLOAT_EQ(field->fade, c.fade);

        const std::vector<std::uint32_t> shown = DrawnFrame([&] { field->Draw(); });
        int word = 0;
        int strayRed = 0;
        int brightestOutside = 0;
        int litOutside = 0;
        for (int y = 0; y < 600; ++y) {
            for (int x = 0; x < 800; ++x) {
                const std::uint32_t p = shown[static_cast<std::size_t>(y) * 800 + static_cast<std::size_t>(x)];
                // The word's red at full strength: nothing under the dimming is that bright.
                const bool red = Red(p) >= 200 && Green(p) <= 80 && Blue(p) <= 70;
                if (InWord(x, y)) {
                    word += red ? 1 : 0;
                    continue;
                }
                strayRed += red ? 1 : 0;
                brightestOutside = std::max({brightestOutside, Red(p), Green(p), Blue(p)});
                litOutside += p != BLACK ? 1 : 0;
            }
        }
        EXPECT_GT(word, 2500) << "GAME OVER at full strength";
        EXPECT_EQ(strayRed, 0);
        if (c.fade < 1.0f) {
            EXPECT_GT(litOutside, 100000) << "the stage shows through the dimming";
            EXPECT_LE(brightestOutside, 130) << "dimmed by half";
        } else {
            EXPECT_EQ(litOutside, 0) << "dimmed to black";
        }

        // A key's release ends the wait.
        play.Tick({KEY_DOWN});
        EXPECT_EQ(play.Tick(), 1);
        fs::current_path(previous);
    }
}

}  // namespace
