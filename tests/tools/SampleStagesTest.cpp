// Every stage of the sample data's world 1 and tutorial clears with the ball
// left alone, so that a scripted player who only acknowledges can play
// them from the title to the world select; world 2's later stages do not.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/FakeAudioResources.h"
#include "tests/support/StagePlay.h"
#include "tools/writers/SampleData.h"

namespace {

TEST(SampleStages, WorldOneAndTheTutorialClearWithTheBallLeftAlone)
{
    FakeAudioResources sounds;
    StagePlay play;
    std::string error;
    ASSERT_TRUE(WriteSampleData(play.folder.Path().string(), false, &error)) << error;
    struct Case {
        int world;
        int stage;
        bool clears;
    };
    const Case cases[] = {{-1, 0, true}, {-1, 1, true}, {-1, 2, true}, {-1, 3, true}, {0, 0, true},
                          {0, 1, true},  {0, 2, true},  {0, 3, true},  {1, 0, true},  {1, 3, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "world " << c.world << " stage " << c.stage);
        play.field->StartWorld({c.world, c.stage, nullptr, 0, 0, 3, 0});
        const int ticks = play.TickUntil(PLAY_STAGE_CLEAR, 600);
        EXPECT_EQ(ticks > 0, c.clears) << ticks;
        if (c.clears) {
            EXPECT_EQ(play.field->checkersPassed, play.field->CurrentStageHeader().checkerCount);
        }
    }
}

}  // namespace
