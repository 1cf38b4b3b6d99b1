// The settings screen's ticks: fades, the item and option cursors, the decide
// rule, and what each item's options do to the settings word.
#include "tests/game/flow/MenuTicks.h"

#include "game/flow/SettingsItems.h"

namespace {

// Drives the single GameConfig object in two ways. Whole ticks go through Tick, which polls the
// inputs, updates the screen and ends the tick. The option table tests instead set item, option
// and settings word by hand and call MoveOption, LoadOption or ApplyOption directly. Because the
// object is shared, SetUp resets the screen, and tests that depend on the settings word set it
// first. Sounds are read through Heard, which also forgets them, so each check covers only what
// happened since the last call.
class SettingsScreenTest : public MenuTickTest {
protected:
    void SetUp() override
    {
        MenuTickTest::SetUp();
        config = GameConfig::Instance();
        config->ResetScreen();
    }
    // The inputs are polled before Update so that it sees them in the same tick. The result is
    // Update's own: 0 while the screen goes on, nonzero on the tick that ends the fade-out.
    int Tick(std::initializer_list<int> inputs = {})
    {
        Poll(inputs);
        const int result = config->Update();
        EndTick();
        return result;
    }
    // Faded in, on item 1, not editing; the sounds so far forgotten.
    void Shown()
    {
        // The fade takes 20 ticks, so the bound of 40 turns a stuck fade into a failed assertion
        // instead of an endless loop.
        for (int n = 0; n < 40 && config->screenState == 1; ++n) Tick();
        ASSERT_EQ(config->screenState, 2);
        Heard();
    }
    GameConfig* config = nullptr;
};

TEST_F(SettingsScreenTest, FadesInStartsItsMusicAndFadesOutOnCancel)
{
    EXPECT_EQ(config->screenState, 1);
    EXPECT_EQ(config->alpha, 0.0f);
    int ticks = 0;
    // The check runs before each tick, so the music may start on the tick that leaves state 1 but
    // no earlier.
    while (config->screenState == 1 && ticks < 40) {
        EXPECT_TRUE(MusicManager::Instance()->started.empty()) << "music starts once the screen is fully shown";
        Tick();
        ++ticks;
    }
    EXPECT_EQ(ticks, 20) << "twenty single-precision steps of 0.05 pass 1";
    EXPECT_EQ(config->alpha, 1.0f);
    EXPECT_EQ(MusicManager::Instance()->started.front(), MENU_MUSIC);

    Tick({VK_UP});
    EXPECT_EQ(config->screenState, 3);
    // The three counts are the move, decide and cancel sounds, in that order.
    EXPECT_EQ(Heard(), (MenuSounds{0, 0, 1}));
    int fadeTicks = 1;  // the tick that returns 1 included
    while (Tick() == 0 && fadeTicks < 40) ++fadeTicks;
    EXPECT_EQ(fadeTicks, 20);
    EXPECT_EQ(config->alpha, 0.0f);
    EXPECT_TRUE(MusicManager::Instance()->started.empty()) << "all music stopped";
}

TEST_F(SettingsScreenTest, ItemCursorWrapsAtTheLastShownItem)
{
    // Items run from 1 to 6, or to 7 with the extras unlocked: a step right from 6 gives 1 without
    // them and 7 with them.
    struct Case {
        bool extras;
        std::int32_t from;
        int key;
        std::int32_t to;
    };
    const Case cases[] = {
        {false, 6, VK_RIGHT, 1}, {false, 1, VK_LEFT, 6}, {false, 3, VK_RIGHT, 4},
        {true, 6, VK_RIGHT, 7},  {true, 7, VK_RIGHT, 1}, {true, 1, VK_LEFT, 7},
    };
    Shown();
    for (const Case& c : cases) {
        config->settingsWord = c.extras ? CONFIG_DEFAULT | CONFIG_EXTRAS_UNLOCKED : CONFIG_DEFAULT;
        config->item = c.from;
        Tick({c.key});
        // The tick without input separates the presses. The fourth case presses Right just after
        // the third did, and would otherwise look like a held key.
        Tick();
        EXPECT_EQ(config->item, c.to) << c.from << " extras " << c.extras;
        EXPECT_EQ(Heard(), (MenuSounds{1, 0, 0}));
    }
}

// Decide and cancel count only on the tick their combined code is exactly 1.
TEST_F(SettingsScreenTest, DecideAndCancelAnswerOnlyToAFreshPress)
{
    // Each inner list holds the inputs down during one tick. The sounds expected are those of all
    // the case's ticks together, so an empty count also rules out a decide on the first tick,
    // where Shift is held.
    struct Case {
        const char* name;
        std::vector<std::vector<int>> ticks;
        std::int32_t editing;
        std::int32_t state;
        MenuSounds sounds;
    };
    const std::vector<Case> cases = {
        {"Down pressed", {{VK_DOWN}}, 1, 2, {0, 1, 0}},
        {"left button pressed", {{MOUSE_LEFT_BUTTON}}, 1, 2, {0, 1, 0}},
        {"Down held, then a left click", {{VK_SHIFT, VK_LSHIFT, VK_DOWN}, {VK_DOWN, MOUSE_LEFT_BUTTON}}, 0, 2, {}},
        {"Down held on", {{VK_SHIFT, VK_LSHIFT, VK_DOWN}, {VK_DOWN}}, 0, 2, {}},
        {"Up pressed", {{VK_UP}}, 0, 3, {0, 0, 1}},
        {"Up held, then a right click", {{VK_SHIFT, VK_LSHIFT, VK_UP}, {VK_UP, MOUSE_RIGHT_BUTTON}}, 0, 2, {}},
    };
    for (const Case& c : cases) {
        // A cancel case leaves the screen fading out, so each case starts again from a reset and a
        // full fade-in.
        config->ResetScreen();
        Shown();
        for (const auto& inputs : c.ticks) {
            HoldInputs(inputs);
            Controls::Instance()->Poll();
            config->Update();
            EndTick();
        }
        EXPECT_EQ(config->editing, c.editing) << c.name;
        EXPECT_EQ(config->screenState, c.state) << c.name;
        EXPECT_EQ(Heard(), c.sounds) << c.name;
        Tick();
        Heard();
    }
}

TEST_F(SettingsScreenTest, OptionCursorWrapsWithinItsItem)
{
    // One step past the last option gives 0 and one below 0 gives the last: on item 1, 2 + 1
    // becomes 0 and 0 - 1 becomes 2. A move by 0 still wraps, but plays no move sound.
    struct Case {
        std::int32_t item;
        std::int32_t from;
        std::int32_t d;
        std::int32_t to;
    };
    const Case cases[] = {
        {1, 2, 1, 0}, {1, 0, -1, 2}, {2, 1, 1, 2}, {3, 1, 1, 0}, {3, 0, -1, 1}, {6, 1, 5, 0},
        {7, 2, 0, 0},  // left outside its range by the last edit: wrapped without a move
        {5, -3, 0, 1},
    };
    for (const Case& c : cases) {
        config->item = c.item;
        config->option = c.from;
        config->MoveOption(c.d);
        EXPECT_EQ(config->option, c.to) << "item " << c.item << " from " << c.from << " by " << c.d;
        EXPECT_EQ(Heard().move, c.d != 0 ? 1 : 0);
    }
}

TEST_F(SettingsScreenTest, OptionCursorStartsOnTheCurrentSetting)
{
    // Items 1 and 2 read one hex digit each, so 0x21 gives option 1 for item 1 and 2 for item 2.
    // Items 3 to 5 test one bit each: 0x100, 0x1000 and 0x10000. Item 7 needs exactly one of
    // 0x1000000 and 0x2000000. Where the option should change, the value before differs from the
    // one expected.
    struct Case {
        std::int32_t item;
        std::uint32_t word;
        std::int32_t before;
        std::int32_t after;
    };
    const Case cases[] = {
        {1, 0x10, 1, 0},        {1, 0x12, 0, 2},        {1, 0x13, 1, 1},  // 3 is no option: kept
        {2, 0x01, 2, 0},        {2, 0x21, 0, 2},        {2, 0x31, 1, 1},
        {3, 0x111, 0, 1},       {4, 0x1011, 0, 1},      {5, 0x10011, 0, 1}, {5, 0x11, 1, 0},
        {6, 0x100011, 1, 0},    {7, 0x1000011, 1, 0},   {7, 0x2000011, 0, 1},
        {7, 0x3000011, 2, 2},   {7, 0x11, 1, 1},  // both or neither: kept
    };
    for (const Case& c : cases) {
        config->item = c.item;
        config->settingsWord = c.word;
        config->option = c.before;
        config->LoadOption();
        EXPECT_EQ(config->option, c.after) << "item " << c.item << " word " << std::hex << c.word;
    }
}

TEST_F(SettingsScreenTest, ApplyingAnOptionSetsTheWord)
{
    // Items 1 and 2 replace only their own digit, so 0x11 with option 2 becomes 0x12 or 0x21. Item
    // 6 with option 1 goes back to 0x11 but keeps the 0x100 bit, which is why 0x13111132 ends as
    // 0x111.
    struct Case {
        std::int32_t item;
        std::int32_t option;
        std::uint32_t before;
        std::uint32_t after;
        std::int32_t editingAfter;
    };
    const Case cases[] = {
        {1, 0, 0x11, 0x10, 1},
        {1, 2, 0x11, 0x12, 1},
        {2, 0, 0x11, 0x01, 1},
        {2, 2, 0x11, 0x21, 1},
        {4, 1, 0x11, 0x1011, 1},
        {4, 0, 0x1011, 0x11, 1},
        {5, 1, 0x11, 0x10011, 1},
        {6, 0, 0x100012, 0x12, 0},  // just ends editing
        {6, 1, 0x13111132, 0x111, 1},  // initialised: the low-resolution bit survives
        {6, 1, 0x13011032, 0x11, 1},
        {7, 0, 0x10000011, 0x11000011, 1},
        {7, 0, 0x11000011, 0x10000011, 1},  // a toggle
        {7, 1, 0x13000011, 0x11000011, 1},
        {3, 2, 0x11, 0x11, 1},  // outside the item's range: nothing changes
    };
    for (const Case& c : cases) {
        config->item = c.item;
        config->option = c.option;
        // Editing starts at 1 in every case, so the one option that ends it shows as a 0.
        config->editing = 1;
        config->settingsWord = c.before;
        config->ApplyOption();
        EXPECT_EQ(config->settingsWord, c.after) << "item " << c.item << " option " << c.option;
        EXPECT_EQ(config->editing, c.editingAfter) << "item " << c.item << " option " << c.option;
    }
}

TEST_F(SettingsScreenTest, InitialisingWipesTheRecordsAndStaysOnTheItem)
{
    Game* game = Game::Instance();
    game->saveData.stageRecords[5].time = 1234;
    game->saveData.stageFlags[0][3] = STAGE_CLEARED_WORLD_MODE;
    config->settingsWord = CONFIG_DEFAULT | CONFIG_EXTRAS_UNLOCKED | CONFIG_MUSIC_OFF;
    Shown();
    // Five steps from item 1 reach item 6. The unlocked item 7 lies beyond it and does not change
    // the count.
    for (int n = 0; n < 5; ++n) {
        Tick({VK_RIGHT});
        Tick();
    }
    ASSERT_EQ(config->item, SETTINGS_INITIALISE);
    Tick({VK_DOWN});
    Tick();
    ASSERT_EQ(config->editing, 1);
    Tick({VK_RIGHT});
    Tick({VK_DOWN});
    Tick();
    EXPECT_EQ(game->saveData.stageRecords[5].time, NO_RECORD_TIME);
    EXPECT_EQ(game->saveData.stageFlags[0][3], 0u);
    // The extras bit goes with the rest: initialising locks them again.
    EXPECT_EQ(config->settingsWord, CONFIG_DEFAULT);
    EXPECT_EQ(MusicManager::Instance()->musicFactor, 1.0f) << "the word is applied: music back on";
    EXPECT_EQ(config->editing, 1);
    EXPECT_EQ(config->item, SETTINGS_INITIALISE);
    // While an option is being edited, cancel only ends the editing. The screen stays in state 2
    // instead of fading out.
    Tick({VK_UP});
    EXPECT_EQ(config->editing, 0);
    EXPECT_EQ(config->screenState, 2);
}

TEST_F(SettingsScreenTest, MusicAndSoundSwitchAtOnce)
{
    Shown();
    config->item = SETTINGS_MUSIC;
    Tick({VK_DOWN});
    Tick({VK_RIGHT});
    Tick({VK_DOWN});
    EXPECT_EQ(MusicManager::Instance()->musicFactor, 0.0f);
    // Editing has to end here before another item can be put under the cursor and opened.
    Tick({VK_UP});
    Tick();
    Heard();

    // Sound off is applied before the decide sound of that tick: it stays silent.
    config->item = SETTINGS_SOUND;
    Tick({VK_DOWN});
    Tick({VK_RIGHT});
    // Drops the sounds of opening the item and moving to its option, so the next check hears only
    // the tick that applies it.
    Heard();
    Tick({VK_DOWN});
    EXPECT_EQ(config->TestFlags(CONFIG_SOUND_OFF), CONFIG_SOUND_OFF);
    EXPECT_EQ(Heard(), MenuSounds{});
    // Sound is still off during this move, so it adds no move sound to the count checked below.
    Tick({VK_LEFT});
    Tick({VK_DOWN});
    EXPECT_EQ(config->TestFlags(CONFIG_SOUND_OFF), 0u);
    EXPECT_EQ(Heard(), (MenuSounds{0, 1, 0})) << "switched on, the decide sound is heard";
}

}  // namespace
