// The message band drawn on the device with the installed Japanese font:
// where the band and the text land, line breaking as seen on screen, typing
// a character a frame, fading, and skipped frames.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/cp932/Cp932.h"
#include "tests/engine/GraphicsFixture.h"
#include "tests/engine/TextLayoutCases.h"

namespace {

using namespace text_layout;

// Blue, so the black band (no red) and the grey text (much red) both show.
constexpr D3DCOLOR BACKGROUND = 0xFF0000FF;
// The +0.5 of every sprite puts canvas pixel (x, y) one pixel right of and
// below its place: canvas x 32 (the margin, at virtual x 24) on pixel 25.
constexpr int MARGIN_PIXEL = 25;
constexpr int TEXT_X_SHIFT = -8 + 1;

std::uint32_t Red(std::uint32_t p) { return (p >> 16) & 0xFF; }
std::uint32_t Blue(std::uint32_t p) { return p & 0xFF; }

std::string Sjis(const char* utf8)
{
    std::string out;
    EXPECT_TRUE(Utf8ToCp932(utf8, &out)) << utf8;
    return out;
}

struct InkBox {
    int left = 800, top = 600, right = -1, bottom = -1;
    long count = 0;
    std::uint32_t maxRed = 0;
};

// Where the text's pixels are: all the red there is.
InkBox InkOf(const std::vector<std::uint32_t>& frame)
{
    InkBox box;
    for (int y = 0; y < 600; ++y) {
        for (int x = 0; x < 800; ++x) {
            const std::uint32_t red = Red(frame[static_cast<std::size_t>(y) * 800 + x]);
            if (red <= 64) continue;
            box.left = std::min(box.left, x);
            box.right = std::max(box.right, x);
            box.top = std::min(box.top, y);
            box.bottom = std::max(box.bottom, y);
            box.maxRed = std::max(box.maxRed, red);
            ++box.count;
        }
    }
    return box;
}

class MessageBandTest : public GraphicsFixture {
protected:
    void SetUp() override
    {
        GraphicsFixture::SetUp();
        ASSERT_EQ(Create(), 0);
    }

    std::vector<std::uint32_t> Frame(const std::function<void()>& draw)
    {
        g_device->BeginScene();
        g_device->Clear(0, nullptr, D3DCLEAR_TARGET, BACKGROUND, 1.0f, 0);
        draw();
        g_device->EndScene();
        return BackBuffer();
    }

    // Types the whole text a character a frame; the last frame.
    std::vector<std::uint32_t> TypedSlowly(const std::string& text, int* frames)
    {
        std::vector<std::uint32_t> last;
        int typed = 0;
        *frames = 0;
        while (typed == 0) {
            last = Frame([&] { typed = graphics->TypeMessage(text.c_str(), 0, 0, 0, 1.0f); });
            ++*frames;
        }
        return last;
    }

    static std::uint32_t At(const std::vector<std::uint32_t>& frame, int x, int y)
    {
        return frame[static_cast<std::size_t>(y) * 800 + x];
    }
};

TEST_F(MessageBandTest, ALineTypedAtTheBottomShowsOnTheNormalBand)
{
    const std::string text = Sjis("一行目のメッセージです。");
    int typed = 0;
    const auto frame = Frame([&] { typed = graphics->TypeMessage(text.c_str(), 0, 0, 1, 1.0f); });
    EXPECT_EQ(typed, 1);

    // Black at half alpha over y 488 ... 584.
    for (int y : {488, 530, 583}) EXPECT_NEAR(Blue(At(frame, 790, y)), 127, 2) << y;
    EXPECT_EQ(Blue(At(frame, 790, 487)), 255u);
    EXPECT_EQ(Blue(At(frame, 790, 584)), 255u);
    EXPECT_EQ(Red(At(frame, 790, 530)), 0u);

    // One line of 12 characters from the margin, inside the first line's 32 rows from y 504.
    const InkBox ink = InkOf(frame);
    ASSERT_GT(ink.count, 500);
    EXPECT_GE(ink.left, MARGIN_PIXEL);
    EXPECT_LE(ink.left, MARGIN_PIXEL + 4);
    EXPECT_GE(ink.top, 505);
    EXPECT_LT(ink.bottom, 505 + 32);
    EXPECT_GT(ink.right, MARGIN_PIXEL + 11 * 32);
    EXPECT_LT(ink.right, MARGIN_PIXEL + 12 * 32);
    // Full coverage is the canvas's white, opaque.
    EXPECT_GE(ink.maxRed, 250u);
}

TEST_F(MessageBandTest, TheSlimBandAtTheTopShowsTwoLines)
{
    const std::string text = Sjis("一行目") + BREAK + Sjis("二行目") + BREAK + Sjis("三行目");
    const auto frame = Frame([&] { graphics->TypeMessage(text.c_str(), 1, 1, 1, 1.0f); });

    for (int y : {16, 79}) EXPECT_NEAR(Blue(At(frame, 790, y)), 127, 2) << y;
    EXPECT_EQ(Blue(At(frame, 790, 15)), 255u);
    EXPECT_EQ(Blue(At(frame, 790, 80)), 255u);

    // Canvas rows 0 ... 64 on y 32 ... 96: the third line is not shown.
    const InkBox ink = InkOf(frame);
    EXPECT_GE(ink.top, 33);
    EXPECT_LT(ink.bottom, 97);
    EXPECT_GE(ink.left, MARGIN_PIXEL);
    const auto lines = InkedCells(
        [&](int x, int y) { return y + 33 < 600 && Red(At(frame, x + TEXT_X_SHIFT, y + 33)) > 64; }, 3);
    EXPECT_EQ(lines, (std::vector<std::string>{"0-2", "0-2", ""}));
}

TEST_F(MessageBandTest, EachKindHasItsBandAtTheTopAndAtTheBottom)
{
    struct Case {
        int atTop;
        int kind;
        int bandTop, bandBottom;  // the black strip, bottom exclusive
        int textTop;              // where canvas row 0 lands
        int lines;                // of the three typed
    };
    const Case cases[] = {
        {0, 0, 488, 584, 504, 3}, {1, 0, 16, 112, 32, 3}, {0, 1, 520, 584, 536, 2},
        {1, 1, 16, 80, 32, 2},    {0, 5, 488, 584, 504, 3},  // any kind but 1 is the normal band
    };
    const std::string text = Sjis("一行目") + BREAK + Sjis("二行目") + BREAK + Sjis("三行目");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.atTop) + " " + std::to_string(c.kind));
        graphics->ClearMessage();
        const auto frame = Frame([&] { graphics->TypeMessage(text.c_str(), c.atTop, c.kind, 1, 1.0f); });
        EXPECT_EQ(Blue(At(frame, 790, c.bandTop - 1)), 255u);
        EXPECT_NEAR(Blue(At(frame, 790, c.bandTop)), 127, 2);
        EXPECT_NEAR(Blue(At(frame, 790, c.bandBottom - 1)), 127, 2);
        EXPECT_EQ(Blue(At(frame, 790, c.bandBottom)), 255u);
        // One pixel down from the sprite's half-pixel centre.
        const int row0 = c.textTop + 1;
        const auto lines = InkedCells(
            [&](int x, int y) { return y + row0 < 600 && Red(At(frame, x + TEXT_X_SHIFT, y + row0)) > 64; }, 3);
        EXPECT_EQ(lines, (std::vector<std::string>{"0-2", "0-2", c.lines == 3 ? "0-2" : ""}));
        EXPECT_GE(InkOf(frame).top, row0);
    }
}

TEST_F(MessageBandTest, LinesBreakOnScreenByTheRules)
{
    for (const Case& c : EdgeCases()) {
        graphics->ClearMessage();
        const auto frame = Frame([&] { graphics->TypeMessage(c.text.c_str(), 0, 0, 1, 1.0f); });
        const auto lines = InkedCells(
            [&](int x, int y) { return y + 505 < 600 && Red(At(frame, x + TEXT_X_SHIFT, y + 505)) > 64; }, 3);
        EXPECT_EQ(lines, c.lines) << c.name;
    }
}

TEST_F(MessageBandTest, TypingACharacterAFrameEndsWithWhatTypingAllAtOnceShows)
{
    const std::string text = Times(A, 20) + Sjis("「ソフト」") + FULL_STOP + BREAK + Sjis("ABC、ｱｲｳ　漢字");
    graphics->ClearMessage();
    EXPECT_EQ(graphics->IsMessageComplete(text.c_str()), 0);
    int frames = 0;
    const auto slowly = TypedSlowly(text, &frames);
    EXPECT_EQ(frames, 20 + 5 + 1 + 1 + 10);
    EXPECT_EQ(graphics->IsMessageComplete(text.c_str()), 1);

    // The band drawn between typing shows the same.
    EXPECT_EQ(Frame([&] { EXPECT_EQ(graphics->DrawMessageBand(0, 0, 1.0f), 1); }), slowly);

    graphics->ClearMessage();
    EXPECT_EQ(graphics->IsMessageComplete(text.c_str()), 0);
    const auto atOnce = Frame([&] { graphics->TypeMessage(text.c_str(), 0, 0, 1, 1.0f); });
    EXPECT_EQ(atOnce, slowly);
    EXPECT_GT(InkOf(atOnce).count, 1000);
}

TEST_F(MessageBandTest, FadingDimsTheBandAndTheText)
{
    const std::string text = Sjis("漢字");
    const auto frame = Frame([&] { graphics->TypeMessage(text.c_str(), 0, 0, 1, 0.5f); });
    // Band alpha 0.25, text at 50 %.
    EXPECT_NEAR(Blue(At(frame, 790, 530)), 191, 2);
    const InkBox ink = InkOf(frame);
    EXPECT_GT(ink.count, 100);
    EXPECT_NEAR(ink.maxRed, 128, 4);
}

TEST_F(MessageBandTest, SkippedFramesTypeNothing)
{
    const std::string text = Sjis("漢字です");
    graphics->ClearMessage();
    graphics->TypeMessage(text.c_str(), 0, 0, 0, 1.0f);
    EXPECT_EQ(graphics->messageCanvas.typingIndex, 2);
    graphics->sprites.drawEnabled = 0;
    EXPECT_EQ(graphics->TypeMessage(text.c_str(), 0, 0, 0, 1.0f), 0);
    EXPECT_EQ(graphics->TypeMessage(text.c_str(), 0, 0, 1, 1.0f), 0);
    EXPECT_EQ(graphics->DrawMessageBand(0, 0, 1.0f), 0);
    EXPECT_EQ(graphics->messageCanvas.typingIndex, 2);
    graphics->sprites.drawEnabled = 1;
    EXPECT_EQ(graphics->TypeMessage(text.c_str(), 0, 0, 1, 1.0f), 1);

    // An empty message is always complete; clearing starts both canvases afresh.
    EXPECT_EQ(graphics->IsMessageComplete(""), 1);
    graphics->secondCanvas.typingIndex = 3;
    graphics->ClearMessage();
    EXPECT_EQ(graphics->messageCanvas.typingIndex, 0);
    EXPECT_EQ(graphics->secondCanvas.typingIndex, 0);
    EXPECT_EQ(graphics->IsMessageComplete(""), 1);
}

TEST_F(MessageBandTest, WithoutTheTextureOnlyTheBandShows)
{
    const std::string text = Sjis("漢字");
    graphics->TypeMessage(text.c_str(), 0, 0, 1, 1.0f);
    TextureManager::Instance()->Purge(3);
    int drawn = 0;
    const auto frame = Frame([&] { drawn = graphics->DrawMessageBand(0, 0, 1.0f); });
    EXPECT_EQ(drawn, 1);
    EXPECT_NEAR(Blue(At(frame, 790, 530)), 127, 2);
    EXPECT_EQ(InkOf(frame).count, 0);
}

}  // namespace
