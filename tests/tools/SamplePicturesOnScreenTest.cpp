// The sample data's menu and gauge pictures drawn for real by the game's own
// screens, from the archive the build wrote: the cursors land on the words
// they name, and the low-resolution gauge looks as the full one composes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "game/flow/GameConfig.h"
#include "game/flow/NameEntryScreen.h"
#include "game/play/PlayField.h"
#include "game/play/ScreenImages.h"
#include "tests/tools/SampleArchiveFixture.h"
#include "tools/writers/ImageWriter.h"
#include "tools/writers/Placeholder.h"

namespace {

struct Box {
    int left = 800, top = 600, right = 0, bottom = 0;  // right and bottom outside
    int count = 0;

    void Add(int x, int y)
    {
        left = std::min(left, x);
        top = std::min(top, y);
        right = std::max(right, x + 1);
        bottom = std::max(bottom, y + 1);
        ++count;
    }
    float CentreX() const { return static_cast<float>(left + right) / 2; }
    float CentreY() const { return static_cast<float>(top + bottom) / 2; }
};

using Pixels = std::vector<std::uint32_t>;

int Channel(std::uint32_t p, int shift) { return static_cast<int>(p >> shift & 0xFF); }

// The pixels of the area for which `is` holds, by their bounding box.
Box Where(const Pixels& shown, Box area, const std::function<bool(std::uint32_t)>& is)
{
    Box found;
    for (int y = std::max(area.top, 0); y < std::min(area.bottom, 600); ++y) {
        for (int x = std::max(area.left, 0); x < std::min(area.right, 800); ++x) {
            if (is(shown[static_cast<std::size_t>(y) * 800 + static_cast<std::size_t>(x)])) found.Add(x, y);
        }
    }
    return found;
}

bool Near(std::uint32_t p, Rgba c, int tolerance)
{
    return std::abs(Channel(p, 16) - c.r) <= tolerance && std::abs(Channel(p, 8) - c.g) <= tolerance &&
           std::abs(Channel(p, 0) - c.b) <= tolerance;
}

// The menus' words are white.
bool White(std::uint32_t p) { return Channel(p, 16) >= 200 && Channel(p, 8) >= 200 && Channel(p, 0) >= 200; }

class SamplePictures : public SampleArchiveFixture {
protected:
    void TearDown() override
    {
        PlayField::DestroyInstance();
        GameConfig::DestroyInstance();
        SampleArchiveFixture::TearDown();
    }
};

TEST_F(SamplePictures, MenuWordsStandWhereTheirCursorsLand)
{
    // The name entry's cursor frames the character or button word it names.
    const Rgba frameColour = ColourOfName("TQ_ネームランキングカーソル_1.png");
    const Box grid{40, 240, 760, 560};
    NameEntryScreen names;
    for (const std::int32_t code : {16, 33, 47, 92, NAME_DELETE_BUTTON, NAME_END_BUTTON}) {
        SCOPED_TRACE(code);
        names.cursor = code;
        const Pixels shown = DrawnFrame([&] { names.Draw(); });
        const Box frame = Where(shown, grid, [&](std::uint32_t p) { return Near(p, frameColour, 6); });
        ASSERT_GT(frame.count, 100);
        const Box word = Where(shown, {frame.left + 3, frame.top + 3, frame.right - 3, frame.bottom - 3}, White);
        EXPECT_GT(word.count, 15);
        EXPECT_NEAR(word.CentreX(), frame.CentreX(), 3.0f);
        EXPECT_NEAR(word.CentreY(), frame.CentreY(), 5.0f);
    }

    // The settings screen's pointer stands just left of its item's word, on
    // its row: what the item cursor adds to the screen, and the white right
    // of it in the item list.
    GameConfig* config = GameConfig::Instance();
    config->settingsWord = CONFIG_DEFAULT | CONFIG_EXTRAS_UNLOCKED;
    config->alpha = 1.0f;
    config->item = 0;  // no cursor
    const Pixels bare = DrawnFrame([&] { config->Draw(0.0f); });
    for (std::int32_t item = 1; item <= 7; ++item) {
        SCOPED_TRACE(item);
        config->item = item;
        const Pixels shown = DrawnFrame([&] { config->Draw(0.0f); });
        Box pointer;
        for (std::size_t k = 0; k < shown.size(); ++k) {
            if (shown[k] != bare[k]) pointer.Add(static_cast<int>(k % 800), static_cast<int>(k / 800));
        }
        ASSERT_GT(pointer.count, 30);
        const int row = static_cast<int>(pointer.CentreY());
        const Box word = Where(shown, {pointer.right, row - 16, 312, row + 16}, White);
        ASSERT_GT(word.count, 40);
        EXPECT_GE(word.left - pointer.right, 1);
        EXPECT_LE(word.left - pointer.right, 16);
        EXPECT_NEAR(word.CentreY(), pointer.CentreY(), 4.0f);
    }
}

// Each low-resolution picture shows what the full-resolution gauge draws at
// that many points: the frame round the fill, clipped by the mask. The same
// pixels in the same colours; the full gauge's two passes may place its bar
// a pixel apart in its window.
TEST_F(SamplePictures, TheLowResolutionGaugeIsTheFullGaugeComposed)
{
    PlayField* field = PlayField::Instance();
    field->frameTick = 0;  // the first of the fills
    const Box gauge{672, 32, 800, 96};
    using Counts = std::map<std::uint32_t, int>;  // pixels by colour
    const auto colours = [&](const Pixels& shown) {
        Counts counts;
        for (int y = gauge.top; y < gauge.bottom; ++y) {
            for (int x = gauge.left; x < gauge.right; ++x) ++counts[shown[static_cast<std::size_t>(y) * 800 + x]];
        }
        return counts;
    };
    const auto count = [](const Counts& counts, Rgba c) {
        const std::uint32_t pixel = 0xFF000000u | static_cast<std::uint32_t>(c.r << 16 | c.g << 8 | c.b);
        const auto at = counts.find(pixel);
        return at == counts.end() ? 0 : at->second;
    };
    const struct {
        std::int32_t points;
        bool filled, empty;  // whether the bar shows some of each
    } cases[] = {{0, false, true}, {7, true, true}, {19, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.points);
        field->gauge = c.points;
        const auto composed = colours(DrawnFrame([&] { field->DrawGauge(); }));
        const std::string name = NumberedImage(1067 + c.points);
        const auto still = colours(
            DrawnFrame([&] { DrawScreenImagePercent(name.c_str(), RectF{0, 0, 128, 64}, RectF{672, 32, 800, 96}); }));
        EXPECT_EQ(still, composed);
        EXPECT_GT(count(still, ColourOfName("tq1006.png")), 1000) << "the frame";
        EXPECT_EQ(count(still, GAUGE_FILL) > 0, c.filled);
        EXPECT_EQ(count(still, GAUGE_EMPTY) > 0, c.empty);
    }
}

}  // namespace
