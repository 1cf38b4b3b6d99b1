// Animation scripts tick by tick: each command when the script is free and
// when it is met while something blocks, messages waiting for the decide key,
// picture loops, waits, gauges, and scripts whose numbers lead nowhere.
#include "tests/engine/animation/AnimationFixture.h"

#include <set>

#include "engine/animation/OverlayAnimationLibrary.h"
#include "engine/input/Controls.h"
#include "platform/win32/Win32Testing.h"
#include "tests/support/AnimationFiles.h"
#include "tests/support/FakeClock.h"

namespace {

constexpr int DECIDE_KEY = 0x28;  // the down arrow
constexpr std::int32_t P = -1;     // a picture frame in a script list

// A script: P for a picture frame, else {command, A, B}.
struct Step {
    std::int32_t command;
    std::int32_t a = 0;
    std::int32_t b = 0;
    const char* text = "";
};

class AnimationScript : public AnimationFixture {
protected:
    void TearDown() override
    {
        platform_testing::ClearKeyboard();
        Controls::DestroyInstance();
        OverlayAnimationLibrary::DestroyInstance();
        AnimationFixture::TearDown();
    }

    // A fresh animation (its slots idle) running the script from frame 0,
    // its intro skipped.
    LayeredAnimation& Load(const std::vector<Step>& steps)
    {
        AnimationBuilder builder;
        for (const Step& s : steps) {
            if (s.command == P) {
                builder.AddPicture();
            } else {
                EXPECT_TRUE(builder.AddCommand(s.command, s.a, s.b, s.text));
            }
        }
        animation = std::make_unique<LayeredAnimation>();
        LoadInto(*animation, builder.Bytes());
        animation->introPending = 0;
        return *animation;
    }
    // The prompts shown under a typed message.
    void WritePrompts()
    {
        OverlayBuilder prompt;
        prompt.AddFrame();
        prompt.AddFrame();
        files.Write("hwt_hitanykey_d.pa8", prompt);
        files.Write("hwt_hitanykey_u.pa8", prompt);
    }

    // One frame of the game: the decide key down (or up), the logic tick's
    // script step, the drawing's script drawing.
    void Tick(bool press = false)
    {
        platform_testing::SetKeyDown(DECIDE_KEY, press);
        Controls::Instance()->Poll();
        clock.Advance(34);
        animation->RunScript();
        g_device->BeginScene();
        animation->DrawScript();
        g_device->EndScene();
        Controls::Instance()->EndFrame();
    }
    // A press on one tick and the release on the next.
    void Press()
    {
        Tick(true);
        Tick(false);
    }
    // Ticks until the text shows whole; false if it never does.
    bool TypeOut(const char* text)
    {
        for (int n = 0; n < 200; ++n) {
            if (Graphics::Instance()->IsMessageComplete(text) != 0) return true;
            Tick();
        }
        return false;
    }
    std::int32_t Type(int slot) const { return animation->slots[slot].type; }

    FakeClock clock;
    AnimationFiles files;
    std::unique_ptr<LayeredAnimation> animation;
};

TEST_F(AnimationScript, IndexAfterPicture)
{
    Load({{P}, {2}, {P}, {P}});
    const std::pair<std::int32_t, std::int32_t> cases[] = {{0, 0}, {1, 1}, {2, 3}, {3, 4}, {4, 4}, {-1, 0}};
    for (const auto& [n, index] : cases) EXPECT_EQ(animation->IndexAfterPicture(n), index) << n;
}

TEST_F(AnimationScript, EachCommandWhenTheScriptIsFree)
{
    struct Case {
        Step step;
        std::int32_t cur;     // after one tick from frame 2
        int slot;             // the slot it starts (0: none)
        std::int32_t count;   // and that slot's count and extra
        std::int32_t extra;
    };
    const Case cases[] = {
        {{1, 1, 9, "hi"}, 2, 1, 9, 1},  // the message holds its frame
        {{2, 1, 60, "hi"}, 3, 2, 60, 1},
        {{3}, 3, 0, 0, 0},
        {{4, 0, 30}, 2, 0, 0, 0},  // nothing sets the charge flag: held for good
        {{5}, 3, 0, 0, 0},
        {{6, 0, 70}, 3, 6, 0, 70},
        {{7, 1}, 3, 7, 1, 2},
        {{8}, 3, 0, 0, 0},
        {{9, 0, 2}, 3, 9, 0, 2},  // from the second picture up to frame 1
        {{10, 0, 30}, 2, 10, 30, 0},
        {{11}, 2, 0, 0, 0},  // an unknown command holds its frame
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step.command);
        Load({{P}, {P}, c.step, {P}});
        animation->currentFrame = 2;
        Tick();
        EXPECT_EQ(animation->currentFrame, c.cur);
        for (int slot = 1; slot < SCRIPT_SLOTS; ++slot) {
            EXPECT_EQ(Type(slot), slot == c.slot ? slot : 0) << "slot " << slot;
        }
        if (c.slot != 0) {
            EXPECT_EQ(animation->slots[c.slot].count, c.count);
            EXPECT_EQ(animation->slots[c.slot].extra, c.extra);
        }
        for (int tick = 0; tick < 3 && (c.step.command == 4 || c.step.command == 11); ++tick) Tick();
        EXPECT_EQ(animation->currentFrame, c.cur);
    }
}

TEST_F(AnimationScript, CommandsMetWhileMashingAreMostlyPassedOver)
{
    struct Case {
        std::int32_t command;
        std::int32_t cur;  // after the press that moves onto it
        int slotStarted;
        int slotCleared;
    };
    const Case cases[] = {
        {1, 3, 0, 0},  // no message waits: passed over
        {2, 3, 2, 0}, {3, 3, 0, 2}, {4, 3, 0, 0}, {5, 3, 0, 4}, {6, 2, 0, 0},
        {7, 3, 0, 0}, {8, 2, 0, 7},  {9, 3, 0, 0}, {10, 2, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        Load({{7}, {P}, {c.command, 0, 40, "x"}, {P}, {P}});
        Tick();
        ASSERT_EQ(Type(7), 7);
        ASSERT_EQ(animation->currentFrame, 1);
        animation->slots[2].Start(2, 50, 0, "open", 0);  // a second window to close
        animation->slots[4].Start(4, 50, 0, "", 0);      // a charge window to end
        Tick(true);
        EXPECT_EQ(animation->currentFrame, c.cur);
        if (c.slotStarted != 0) {
            EXPECT_EQ(Type(c.slotStarted), c.slotStarted);
        }
        if (c.slotCleared != 0) {
            EXPECT_EQ(Type(c.slotCleared), 0);
        }
        EXPECT_EQ(Type(1), 0);
        EXPECT_EQ(Type(6), 0);
        EXPECT_EQ(Type(10), 0);
    }
}

TEST_F(AnimationScript, MessageWaitsForDecideOnceTyped)
{
    WritePrompts();
    Load({{P}, {P}, {1, 0, 0, "hello"}, {P}});
    Tick();
    Tick();
    EXPECT_EQ(animation->lastPictureFrame, 1);
    Tick();
    EXPECT_EQ(Type(1), 1);
    EXPECT_EQ(animation->currentFrame, 2);
    ASSERT_TRUE(TypeOut("hello"));
    Tick();
    EXPECT_EQ(animation->currentFrame, 2) << "no decide yet";
    EXPECT_NE(OverlayAnimationLibrary::Instance()->Find("hwt_hitanykey_d.pa8"), nullptr) << "the bottom prompt";
    EXPECT_EQ(OverlayAnimationLibrary::Instance()->Find("hwt_hitanykey_u.pa8"), nullptr);

    Press();
    EXPECT_EQ(Type(1), 0);
    EXPECT_EQ(Graphics::Instance()->messageCanvas.typingIndex, 0) << "the band is cleared";
    // Acknowledged, the script is free in the same tick and frame 3 moves on too.
    EXPECT_EQ(animation->currentFrame, 4);
    EXPECT_EQ(animation->IsAtEnd(), 1);
    for (int tick = 0; tick < 3; ++tick) Tick();
    EXPECT_EQ(animation->currentFrame, 4) << "over, and nothing read past the last frame";

    // A message on the last frame: acknowledging it ends the script, with
    // nothing left to dispatch.
    Load({{P}, {1, 0, 0, "end"}});
    Tick();
    Tick();
    ASSERT_TRUE(TypeOut("end"));
    Tick(true);
    EXPECT_EQ(Type(1), 0);
    EXPECT_EQ(animation->currentFrame, 2);
    EXPECT_EQ(animation->IsAtEnd(), 1);
}

TEST_F(AnimationScript, PicturesLoopWhileAMessageWaits)
{
    WritePrompts();
    for (bool messageFollows : {false, true}) {
        SCOPED_TRACE(messageFollows);
        std::vector<Step> steps = {{P}, {P}, {P}, {9, 0, 1}, {1, 1, 0, "top"}};
        if (messageFollows) steps.push_back({1, 0, 0, "passed over"});
        steps.push_back({P});
        Load(steps);
        for (int tick = 0; tick < 5; ++tick) Tick();
        ASSERT_EQ(Type(1), 1);
        std::set<std::int32_t> shown;
        for (int tick = 0; tick < 9; ++tick) {
            Tick();
            shown.insert(animation->currentFrame);
        }
        EXPECT_EQ(shown, (std::set<std::int32_t>{0, 1, 2}));
        ASSERT_TRUE(TypeOut("top"));
        Tick();
        EXPECT_NE(OverlayAnimationLibrary::Instance()->Find("hwt_hitanykey_u.pa8"), nullptr) << "the top prompt";
        Tick(true);
        EXPECT_EQ(Type(9), 0);
        EXPECT_EQ(g_scriptLoopFlag, 0);
        // On after the message; a message right after it is passed over.
        EXPECT_EQ(animation->currentFrame, messageFollows ? 6 : 5);
        EXPECT_EQ(Type(1), 0);
    }
}

TEST_F(AnimationScript, LoopsWithoutARangeAreNotArmed)
{
    const std::int32_t ordinals[] = {0, -3, 3, 9};  // none, negative, the command itself, past every picture
    for (std::int32_t b : ordinals) {
        SCOPED_TRACE(b);
        Load({{P}, {P}, {9, 0, b}, {1, 0, 0, "m"}, {P}});
        for (int tick = 0; tick < 4; ++tick) Tick();
        EXPECT_EQ(Type(9), 0);
        EXPECT_EQ(animation->currentFrame, 3) << "the message holds its own frame";
        ASSERT_TRUE(TypeOut("m"));
        Tick(true);
        EXPECT_EQ(animation->currentFrame, 5);
    }
}

TEST_F(AnimationScript, WaitsAndTheSecondWindowCountTicks)
{
    for (std::int32_t ticks : {30, 1, 0}) {
        SCOPED_TRACE(ticks);
        Load({{P}, {10, 0, ticks}, {P}});
        Tick();
        Tick();
        ASSERT_EQ(Type(10), 10);
        int held = 0;
        while (animation->currentFrame == 1 && held < 100) {
            Tick();
            ++held;
        }
        EXPECT_EQ(held, ticks == 0 ? 1 : ticks) << "a wait of 0 ends at once";
    }

    // The second window closes by itself while the frames after it run, or
    // at a close command.
    Load({{2, 1, 4, "slim"}, {P}, {P}, {P}, {P}, {P}, {P}});
    Tick();
    ASSERT_EQ(Type(2), 2);
    EXPECT_EQ(Graphics::Instance()->IsMessageComplete("slim"), 1) << "typed all at once";
    for (int tick = 0; tick < 3; ++tick) Tick();
    EXPECT_EQ(Type(2), 2);
    EXPECT_EQ(animation->currentFrame, 4);
    Tick();
    EXPECT_EQ(Type(2), 0);
    Load({{2, 0, 60, "slim"}, {P}, {3}, {P}});
    for (int tick = 0; tick < 3; ++tick) Tick();
    EXPECT_EQ(Type(2), 0);
    EXPECT_EQ(animation->currentFrame, 3);
}

TEST_F(AnimationScript, GaugeNeedsItsPresses)
{
    Load({{6, 0, 70}, {P}, {P}});
    Tick();
    ASSERT_EQ(Type(6), 6);
    int presses = 0;
    while (Type(6) == 6 && presses < 20) {
        EXPECT_EQ(animation->currentFrame, 1);
        Press();
        ++presses;
    }
    EXPECT_EQ(presses, 10);
    EXPECT_EQ(animation->currentFrame, 2) << "on at the tick after the tenth press";
}

TEST_F(AnimationScript, MashingAdvancesAndStepsBackNoFurtherThanItsStart)
{
    std::vector<Step> steps = {{P}, {7, 1}};
    for (int k = 0; k < 10; ++k) steps.push_back({P});
    steps.push_back({8});
    steps.push_back({P});
    Load(steps);
    Tick();
    Tick();
    ASSERT_EQ(Type(7), 7);
    ASSERT_EQ(animation->currentFrame, 2);
    Tick(true);  // 7 in gauge B, less one a tick: six ticks of moving on
    EXPECT_EQ(animation->currentFrame, 3);
    std::int32_t furthest = 0;
    for (int tick = 0; tick < 20; ++tick) {
        Tick();
        furthest = std::max(furthest, animation->currentFrame);
    }
    EXPECT_EQ(furthest, 8);
    EXPECT_EQ(animation->currentFrame, 2) << "back to the frame after the command";

    // Pressed on, it reaches the end of the mashing and goes on.
    for (int press = 0; press < 10 && Type(7) == 7; ++press) Press();
    EXPECT_EQ(Type(7), 0);
    for (int tick = 0; tick < 3; ++tick) Tick();
    EXPECT_EQ(animation->currentFrame, 14);

    // A start keeps the slots: rewound before the mashing while it still
    // runs, the step back takes the script to the frame after the command.
    Load({{P}, {7, 1}, {P}, {P}, {P}});
    Tick();
    Tick();
    ASSERT_EQ(Type(7), 7);
    animation->Start(0);
    animation->introPending = 0;
    Tick();
    EXPECT_EQ(animation->currentFrame, 2);
}

TEST_F(AnimationScript, IntroIsTypedFirstAndAcknowledged)
{
    AnimationBuilder builder;
    ASSERT_TRUE(builder.SetIntro("intro"));
    builder.AddPicture();
    builder.AddPicture();
    animation = std::make_unique<LayeredAnimation>();
    LoadInto(*animation, builder.Bytes());
    ASSERT_EQ(animation->introPending, 1);
    ASSERT_TRUE(TypeOut("intro"));
    Tick();
    EXPECT_EQ(animation->currentFrame, 0) << "nothing runs while the intro is up";
    Tick(true);
    EXPECT_EQ(animation->introPending, 0);
    Tick();
    EXPECT_EQ(animation->currentFrame, 1);
    animation->Start(0);
    EXPECT_EQ(animation->introPending, 1) << "pending again after a start";
}

}  // namespace
