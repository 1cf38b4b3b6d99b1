// The settings screen drawn for real: each option shows whether it is the
// setting, the extras row only once unlocked, everything at the screen's alpha.
#include "tests/game/flow/MenuDrawing.h"

namespace {

class SettingsDrawingTest : public MenuDrawingTest {
protected:
    void SetUp() override
    {
        MenuDrawingTest::SetUp();
        Images();
        config = GameConfig::Instance();
        config->ResetScreen();
        config->screenState = 2;
    }
    // Every image its own colour: tq2059 .. tq2086.
    static void Images()
    {
        for (int n = 2059; n <= 2086; ++n) {
            const int w = n == 2059 || n == 2060 ? 256 : n == 2062 ? 800 : n == 2081 || n == 2082 ? 96 : n >= 2085 ? 176 : 128;
            const int h = n == 2059 ? 384 : n == 2062 ? 32 : 48;
            Image(Name(n), w, h, Colour(n));
        }
    }
    static std::string Name(int n) { return "tq" + std::to_string(n) + ".png"; }
    static std::uint32_t Colour(int n)
    {
        const auto k = static_cast<std::uint32_t>(n - 2058);
        return ((k * 37u) & 0xFF) << 16 | ((k * 91u + 64u) & 0xFF) << 8 | ((k * 53u + 128u) & 0xFF);
    }
    GameConfig* config = nullptr;
};

TEST_F(SettingsDrawingTest, OptionsShowTheSetting)
{
    struct Probe {
        int x, y;
        int image;  // 0: nothing
    };
    struct Case {
        std::uint32_t word;
        float alpha;
        std::vector<Probe> probes;
    };
    const std::vector<Case> cases = {
        {0x11, 1.0f, {{400, 72, 2066}, {553, 72, 2067}, {704, 72, 2070},    // difficulty 1
                      {400, 120, 2072}, {553, 120, 2067}, {704, 120, 2074},  // second setting 1
                      {400, 216, 2075}, {553, 216, 2068},                    // normal resolution
                      {400, 264, 2077}, {553, 264, 2080},                    // music on
                      {400, 312, 2077}, {553, 312, 2080},                    // sound on
                      {384, 408, 2081}, {504, 408, 2082},
                      {184, 240, 2059}, {400, 560, 2062},
                      {184, 456, 0}, {400, 456, 0}, {556, 456, 0}}},        // no extras
        {0x13111120, 1.0f, {{400, 72, 2065}, {553, 72, 2068}, {704, 72, 2070},
                            {400, 120, 2072}, {553, 120, 2068}, {704, 120, 2073},
                            {400, 216, 2076}, {553, 216, 2067},
                            {400, 264, 2078}, {553, 264, 2079},
                            {400, 312, 2078}, {553, 312, 2079},
                            {184, 456, 2060}, {400, 456, 2083}, {556, 456, 2085}}},
        {0x10000012, 1.0f, {{704, 72, 2069}, {400, 456, 2084}, {556, 456, 2086}}},
    };
    for (const Case& c : cases) {
        config->settingsWord = c.word;
        config->alpha = c.alpha;
        Frame([&] { config->Draw(0.0f); });
        for (const Probe& p : c.probes) {
            EXPECT_PIXEL(p.x, p.y, p.image == 0 ? 0u : Colour(p.image)) << " word " << std::hex << c.word << std::dec
                                                                         << " image " << p.image;
        }
    }
}

TEST_F(SettingsDrawingTest, TheScreenFadesAsAWhole)
{
    config->settingsWord = 0x11;
    config->alpha = 0.4f;
    Frame([&] { config->Draw(1.0f); });  // the argument is not the screen's fade
    EXPECT_PIXEL(184, 240, Dimmed(Colour(2059), 0.4f));
    EXPECT_PIXEL(553, 72, Dimmed(Colour(2067), 0.4f));
    EXPECT_PIXEL(400, 560, Dimmed(Colour(2062), 0.4f));
}

// The item cursor always, the option cursor while editing, both centred on
// their points; an option left outside its item's range by the last edit
// (drawn for one frame before it is wrapped) has no point and no cursor.
TEST_F(SettingsDrawingTest, CursorsOnTheItemAndTheOption)
{
    constexpr std::uint32_t CURSOR = 0xF0F0F0;
    Marker("TQ_コンフィグカーソル.pg8", CURSOR, 8);
    Marker("TQ_コンフィグ背景.pg8", 0x102030, 600);
    config->settingsWord = 0x13000011;
    config->alpha = 1.0f;
    struct Case {
        std::int32_t item;
        std::int32_t option;
        std::int32_t editing;
        int itemX, itemY;
        int optionX, optionY;  // -1: no option cursor
    };
    const Case cases[] = {
        {1, 2, 1, 72, 72, 632, 72},   {3, 1, 1, 144, 216, 480, 216}, {4, 0, 0, 176, 264, -1, -1},
        {6, 1, 1, 40, 408, 448, 408}, {7, 0, 1, 72, 456, 328, 456},  {7, 2, 1, 72, 456, -1, -1},
        {3, 2, 1, 144, 216, -1, -1},  {1, 1000, 1, 72, 72, -1, -1},  {5, -1, 1, 144, 312, -1, -1},
    };
    for (const Case& c : cases) {
        config->item = c.item;
        config->option = c.option;
        config->editing = c.editing;
        Frame([&] { config->Draw(0.0f); });
        EXPECT_PIXEL(c.itemX, c.itemY, CURSOR) << " item " << c.item;
        if (c.optionX >= 0) {
            EXPECT_PIXEL(c.optionX, c.optionY, CURSOR) << " item " << c.item << " option " << c.option;
        }
        int cursors = 0;
        for (std::size_t k = 0; k < pixels.size(); ++k) cursors += (pixels[k] & 0xFFFFFFu) == CURSOR ? 1 : 0;
        EXPECT_EQ(cursors, c.optionX >= 0 ? 128 : 64) << " item " << c.item << " option " << c.option;
        EXPECT_PIXEL(110, 20, 0x102030u) << " the background animation";
    }
}

// The low-resolution item makes the display mode again, also when the bit
// does not change; the screen then looks the same in the window.
TEST_F(SettingsDrawingTest, LowResolutionAndBack)
{
    config->settingsWord = 0x11;
    config->alpha = 1.0f;
    config->item = 3;
    struct Step {
        std::int32_t option;
        UINT backBufferWidth;
    };
    for (const Step step : {Step{1, 400}, Step{1, 400}, Step{0, 800}}) {
        ASSERT_NE(TextureManager::Instance()->Find(Name(2059)), nullptr);
        config->option = step.option;
        config->ApplyOption();
        EXPECT_EQ(config->TestFlags(CONFIG_LOW_RESOLUTION), step.option == 1 ? CONFIG_LOW_RESOLUTION : 0u);
        EXPECT_EQ(g_presentParameters.BackBufferWidth, step.backBufferWidth);
        EXPECT_EQ(TextureManager::Instance()->Find(Name(2059)), nullptr) << "the device was reset";
        Images();
        PresentedFrame([&] { config->Draw(0.0f); });
        ASSERT_EQ(width, 800u);
        EXPECT_PIXEL(184, 240, Colour(2059)) << " option " << step.option;
        EXPECT_PIXEL(553, 216, Colour(step.option == 1 ? 2067 : 2068));
        EXPECT_PIXEL(400, 216, Colour(step.option == 1 ? 2076 : 2075));
        EXPECT_PIXEL(700, 560, Colour(2062));
        EXPECT_PIXEL(700, 300, 0u);
    }
}

}  // namespace
