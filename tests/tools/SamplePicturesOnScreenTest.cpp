// The sample data's pictures drawn for real by the game's own screens, from
// the archive the build wrote: the low-resolution gauge looks as the full
// one composes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <vector>

#include "engine/animation/AnimationLibrary.h"
#include "engine/audio/SoundEffects.h"
#include "engine/files/ResourceLoader.h"
#include "game/flow/GameConfig.h"
#include "game/play/PlayField.h"
#include "game/play/ScreenImages.h"
#include "platform/audio/AudioTesting.h"
#include "platform/win32/Win32Testing.h"
#include "tests/engine/GraphicsFixture.h"
#include "tests/support/TempFolder.h"
#include "tools/writers/ImageWriter.h"
#include "tools/writers/Placeholder.h"

namespace {

namespace fs = std::filesystem;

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

class SamplePictures : public GraphicsFixture {
protected:
    void SetUp() override
    {
        GraphicsFixture::SetUp();
        platform_testing::SetModuleFolder(std::string(VSK_SAMPLE_DATA) + "/");
        previous = fs::current_path();
        fs::current_path(work.Path());  // no loose files: everything from the archive
        platform_testing::UseManualAudio();
        platform_testing::SetActive(true);
        SoundEffects::Instance()->Init(nullptr);
        ASSERT_EQ(Create(), 0);
    }
    void TearDown() override
    {
        PlayField::DestroyInstance();
        AnimationLibrary::DestroyInstance();
        GameConfig::DestroyInstance();
        SoundEffects::Instance()->Shutdown();
        fs::current_path(previous);
        platform_testing::SetModuleFolder("");
        GraphicsFixture::TearDown();
        ResourceLoader::DestroyInstance();
    }

    Pixels Shown(const std::function<void()>& draw)
    {
        graphics->Clear(1);
        g_device->BeginScene();
        draw();
        g_device->EndScene();
        return BackBuffer();
    }

    TempFolder work;
    fs::path previous;
};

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
        const auto composed = colours(Shown([&] { field->DrawGauge(); }));
        char name[16];
        std::snprintf(name, sizeof name, "tq%04d.png", 1067 + c.points);
        const auto still =
            colours(Shown([&] { DrawScreenImagePercent(name, RectF{0, 0, 128, 64}, RectF{672, 32, 800, 96}); }));
        EXPECT_EQ(still, composed);
        EXPECT_GT(count(still, ColourOfName("tq1006.png")), 1000) << "the frame";
        EXPECT_EQ(count(still, GAUGE_FILL) > 0, c.filled);
        EXPECT_EQ(count(still, GAUGE_EMPTY) > 0, c.empty);
    }
}

}  // namespace
