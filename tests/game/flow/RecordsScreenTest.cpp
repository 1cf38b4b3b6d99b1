// The records screen and the title menu: the background cycle, the number
// displays, the row fades, and pages, ranking and menu drawn for real.
#include <cstring>

#include "game/flow/NameEntryScreen.h"
#include "game/flow/RecordsLayout.h"
#include "game/play/TimeDigitImage.h"
#include "tests/game/flow/MenuDrawing.h"

namespace {

TEST(RecordsLayout, BackgroundCycleOfThirteen)
{
    const char* expected[] = {"tq_cg0101.png", "tq_cg0201.png", "tq_cg0301.png", "tq_cg0401.png", "tq_cg0501.png",
                              "tq_cg0601.png", "tq_cg0701.png", "tq_cg0801.png", "tq_cg0901.png", "tq_cg1001.png",
                              "tq_cg1101.png", "tq_cg0101.png", "tq_cg0101.png", "tq_cg0101.png", "tq_cg0201.png"};
    // Each start of the screen takes the next: counter values 11, 12 and the
    // next 0 show the first picture three times in a row.
    Game* game = Game::Instance();
    // The same n goes to the name function and to the nth start, so the counter behind
    // ChooseRecordsBackground has to be at 0 when the loop begins. The table runs past one cycle:
    // 14 leaves remainder 1, hence the second picture.
    for (std::uint32_t n = 0; n < std::size(expected); ++n) {
        EXPECT_EQ(RecordsBackgroundName(n), expected[n]) << n;
        game->ChooseRecordsBackground();
        EXPECT_EQ(game->recordsBackground, expected[n]) << "start " << n;
    }
    // 13009 leaves remainder 9, the tenth picture, so a large counter still lands on the right
    // one.
    EXPECT_EQ(RecordsBackgroundName(13u * 1000 + 9), "tq_cg1001.png");
    // A plain TEST has no TearDown to do this; the loop has moved the singleton on by fifteen
    // starts.
    Game::DestroyInstance();
}

// Digits are tens and units of minutes, seconds and hundredths, and the last millisecond digit is
// cut off, not rounded: 754309 is 12 minutes, 34 seconds and 309 ms, so 12:34.30.
TEST(RecordsLayout, TimeDigitsWrapAtTheHour)
{
    struct Case {
        std::uint32_t ms;
        std::uint32_t digits[6];
    };
    const Case cases[] = {
        {0, {0, 0, 0, 0, 0, 0}},
        {3599999, {5, 9, 5, 9, 9, 9}},  // no record: 59:59.99
        {3600000, {0, 0, 0, 0, 0, 0}},  // an hour: minutes modulo 60
        {3661234, {0, 1, 0, 1, 2, 3}},
        {754309, {1, 2, 3, 4, 3, 0}},
        {0xFFFFFFFFu, {0, 2, 4, 7, 2, 9}},  // 71582:47.295, minutes modulo 60
    };
    for (const Case& c : cases) {
        const ClockDigits d = ClockDigitsOf(c.ms);
        EXPECT_EQ(std::vector<std::uint32_t>(d.digit, d.digit + 6), std::vector<std::uint32_t>(c.digits, c.digits + 6))
            << c.ms;
    }
}

// The fades are signed: a row before its start is below 0 (the renderer
// makes that clear), never a huge unsigned value shown in full.
TEST(RecordsLayout, RowFadesInAndOut)
{
    // The expected values follow two ramps over t, the timer's remainder by 6000. A row comes in
    // as (t - 300 * row) / 400 until that reaches 1, then switches to (3400 + 400 * row - t) /
    // 400. Row 0 at 400 therefore jumps to 3000 / 400 = 7.5: values above 1 mean fully shown. Row
    // 7 is still at 201 / 400 = 0.5025 when the page ends at 5999. A negative timer keeps its sign
    // in the remainder, so -100 gives -0.25.
    struct Case {
        std::int32_t pageTimer;
        int row;
        float fade;
    };
    const Case cases[] = {
        {0, 0, 0.0f},       {0, 1, -0.75f},    {0, 7, -5.25f},    {200, 0, 0.5f},   {400, 0, 7.5f},
        {500, 1, 0.5f},     {2300, 7, 0.5f},   {2500, 7, 9.25f},  {3000, 0, 1.0f},  {3200, 0, 0.5f},
        {3400, 0, 0.0f},    {5800, 7, 1.0f},   {5999, 7, 0.5025f}, {6000, 7, -5.25f}, {6200, 0, 0.5f},
        {-100, 0, -0.25f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(RecordsRowFade(c.pageTimer, c.row), c.fade, 1e-5f) << c.pageTimer << " row " << c.row;
    }
    // A page lasts 6000 and holds two worlds, so the result is 2 * (t / 6000) held within 0 and 6:
    // 24000 would give 8 but stays on the last pair, and -6000 gives 0.
    const std::pair<std::int32_t, int> pages[] = {{0, 0},     {5999, 0},  {6000, 2},  {12000, 4},
                                                  {18000, 6}, {24000, 6}, {30000, 6}, {-6000, 0}};
    for (const auto& [t, world] : pages) EXPECT_EQ(RecordsPageFirstWorld(t), world) << t;
}

class RecordsDrawingTest : public MenuDrawingTest {
protected:
    // Distinct colours for the label and time images.
    void NumberImages()
    {
        // World n has red n * 16, so a sampled label pixel names its image: 0x300000 is world 3.
        for (int n = 1; n <= 8; ++n) Image("world0" + std::to_string(n) + ".png", 24, 40, 0x100000u * n);
        Image("world_haifun.png", 24, 40, 0x00FF00);
        Image("world_all.png", 72, 40, 0x0000FF);
        // Green goes from 10 for digit 0 to 190 for digit 9. Steps of 20 stay well apart under
        // Near's tolerance of 3, and the offset of 10 keeps digit 0 distinct from the black frame.
        for (int d = 0; d <= 9; ++d) Image("time0" + std::to_string(d) + ".png", 24, 40, 0x000100u * (d * 20 + 10));
        Image("time_sdash.png", 16, 40, 0xFF00FF);
        Image("time_wdash.png", 16, 40, 0xFFFF00);
        Image("time_period.png", 16, 40, 0x00FFFF);
    }
    // Must use the same formula as the time images in NumberImages, or the digit checks compare
    // against the wrong colour.
    static std::uint32_t DigitColour(int d) { return 0x000100u * static_cast<std::uint32_t>(d * 20 + 10); }
};

TEST_F(RecordsDrawingTest, WorldStageLabels)
{
    NumberImages();
    struct Case {
        std::uint32_t worlds;
        std::uint32_t stage;
        std::uint32_t at[3];  // colours at x + 12, x + 36, x + 60
    };
    // From 1 to 8 worlds the label is three 24 pixel pieces: world, dash, and the stage, which
    // borrows the world images (stage 4 shows 0x400000). From 9 worlds on, one 72 pixel image
    // replaces them and the stage is ignored, even 0. Otherwise a 0 in either number draws
    // nothing.
    const Case cases[] = {
        {3, 4, {0x300000, 0x00FF00, 0x400000}},
        {9, 1, {0x0000FF, 0x0000FF, 0x0000FF}},
        {200, 0, {0x0000FF, 0x0000FF, 0x0000FF}},
        {0, 2, {0, 0, 0}},
        {5, 0, {0, 0, 0}},
        {2, 9, {0x200000, 0x00FF00, 0}},  // no image for 9: skipped
    };
    for (const Case& c : cases) {
        Frame([&] { Game::DrawWorldStageLabel(c.worlds, c.stage, 100.0f, 50.0f, 1.0f); });
        for (int k = 0; k < 3; ++k) EXPECT_PIXEL(112 + 24 * k, 70, c.at[k]) << " label " << c.worlds << "-" << c.stage;
        EXPECT_PIXEL(112, 45, 0u);
    }
    Frame([&] { Game::DrawWorldStageLabel(1, 1, 0.0f, 0.0f, 0.5f); });
    EXPECT_PIXEL(36, 20, Dimmed(0x00FF00, 0.5f));
}

TEST_F(RecordsDrawingTest, TimesAtTheHoursWrap)
{
    NumberImages();
    struct Case {
        std::uint32_t ms;
        int digits[6];
    };
    const Case cases[] = {{3599999, {5, 9, 5, 9, 9, 9}}, {3600000, {0, 0, 0, 0, 0, 0}}, {7384560, {0, 3, 0, 4, 5, 6}}};
    // Left edges within the time: a 16 pixel separator comes before each pair of 24 pixel digits,
    // at 0, 64 and 128. The last digit ends at 168 + 24 = 192.
    const int digitLeft[6] = {16, 40, 80, 104, 144, 168};
    for (const Case& c : cases) {
        Frame([&] { Game::DrawTime(c.ms, 300.0f, 200.0f, 1.0f); });
        EXPECT_PIXEL(308, 220, 0xFF00FFu);
        EXPECT_PIXEL(372, 220, 0xFFFF00u);
        EXPECT_PIXEL(436, 220, 0x00FFFFu);
        for (int k = 0; k < 6; ++k) EXPECT_PIXEL(300 + digitLeft[k] + 12, 220, DigitColour(c.digits[k])) << " " << c.ms;
        EXPECT_PIXEL(300 + 192 + 4, 220, 0u) << "192 wide";
    }
}

// Phase 3, a second into the first page: rows 0..2 show, row 3 is a quarter
// in, row 4 and beyond not yet; over the background at half strength.
TEST_F(RecordsDrawingTest, AStageRecordPage)
{
    NumberImages();
    constexpr std::uint32_t BACKGROUND = 0x8080FF;
    constexpr std::uint32_t BAR = 0xC04000;
    constexpr std::uint32_t GLYPH = 0xFFFFFF;
    // Smaller than the 800 pixel wide frame, so that the sample at x 400 is covered only if the
    // picture is stretched.
    Image("tq_cg0301.png", 400, 300, BACKGROUND);
    Image("tq2054.png", 800, 16, BAR);
    Image("x0041.png", 32, 40, GLYPH);
    Game* game = Game::Instance();
    game->recordsBackground = "tq_cg0301.png";
    game->recordsPhase = 3;
    game->recordsSlide = 1600;
    game->pageTimer = 1000;
    // Has to come before the names and the time are filled in, since it resets the same records.
    ResetSaveRecords(&game->saveData);
    for (int s = 0; s < 4; ++s) game->saveData.stageRecords[s].name[0] = 33;  // "A"
    // The first stage of world 2, on row 4. It gets a name so that the last check would catch the
    // row if it were drawn too early.
    game->saveData.stageRecords[4].name[0] = 33;
    game->saveData.stageRecords[1].name[1] = 0;  // a blank leaves a gap
    game->saveData.stageRecords[1].name[2] = 33;
    game->saveData.stageRecords[0].time = 3661234;

    Frame([&] { game->DrawRecordsScreen(0.0f); });
    const std::uint32_t background = Dimmed(BACKGROUND, 0.5f);
    EXPECT_PIXEL(400, 20, background) << " the picture stretched, at half strength";
    EXPECT_PIXEL(400, 140, BAR) << " the title bar at S - 1600 = 0";
    // RecordsRowFade at 1000, held within 0 and 1: row 3 is (1000 - 900) / 400 = 0.25, and row 4
    // is -0.5, so nothing of it shows.
    const float fades[8] = {1.0f, 1.0f, 1.0f, 0.25f, 0.0f, 0.0f, 0.0f, 0.0f};
    for (int k = 0; k < 8; ++k) {
        // Rows are 40 apart, with 20 more between the two worlds; the 8 reaches the middle of the
        // 16 pixel bar. Row 4 gives 200 + 160 + 20 + 8 = 388.
        const int barY = 200 + 40 * k + (k >= 4 ? 20 : 0) + 8;
        std::uint32_t want = 0;
        for (int shift = 0; shift <= 16; shift += 8) {
            const float b = static_cast<float>((BAR >> shift) & 0xFF);
            const float g = static_cast<float>((background >> shift) & 0xFF);
            want |= static_cast<std::uint32_t>(b * fades[k] + g * (1.0f - fades[k]) + 0.5f) << shift;
        }
        EXPECT_PIXEL(790, barY, want) << " bar " << k;
    }
    // Row 0: world 1, stage 1, "A", the time 01:01.23.
    EXPECT_PIXEL(96, 200, 0x100000u);
    // Height 210 is inside row 0's bar, 200 to 216, so white here also shows that the name is
    // drawn over the bar.
    EXPECT_PIXEL(196, 210, GLYPH);
    EXPECT_PIXEL(524 + 40 + 12, 200, DigitColour(1));
    EXPECT_PIXEL(524 + 168 + 12, 200, DigitColour(3));
    // Row 1: "A", a gap, "A".
    EXPECT_PIXEL(196, 225, GLYPH);
    // Height 225 lies between the bars of rows 0 and 1, so the blank shows the dimmed background
    // itself.
    EXPECT_PIXEL(228, 225, background);
    EXPECT_PIXEL(260, 225, GLYPH);
    // Row 4 (world 2) has not faded in.
    EXPECT_PIXEL(196, 360 + 10, background);
}

TEST_F(RecordsDrawingTest, TheRankingSlidesInFromBothSides)
{
    NumberImages();
    Image("tq2054.png", 800, 16, 0xC04000);
    Image("tq2049.png", 336, 72, 0x40C000);
    Image("rank01.png", 48, 40, 0x4000C0);
    Image("rank02.png", 48, 40, 0x00C0C0);
    Image("x0042.png", 32, 40, 0xFFFFFF);
    Game* game = Game::Instance();
    ResetSaveRecords(&game->saveData);
    game->saveData.ranking[0].a = 9;
    // Code 34 is ASCII 0x20 + 34 = 0x42, hence the image x0042.png.
    game->saveData.ranking[0].name[0] = 34;  // "B"
    game->saveData.ranking[1].a = 0;
    game->recordsPhase = 1;

    // At 800 the slide is complete and both side offsets are 0, so the samples below are the
    // resting places.
    game->recordsSlide = 800;
    Frame([&] { game->DrawRecordsScreen(0.0f); });
    EXPECT_PIXEL(400, 140, 0xC04000u);
    EXPECT_PIXEL(400, 60, 0x40C000u) << " the title at (232, 24)-(568, 96)";
    EXPECT_PIXEL(72, 180, 0x4000C0u);
    EXPECT_PIXEL(136, 180, 0xFFFFFFu);
    EXPECT_PIXEL(500, 180, 0x0000FFu) << " nine worlds: the single label";
    EXPECT_PIXEL(560 + 8, 180, 0xFF00FFu);
    EXPECT_PIXEL(72, 220, 0x00C0C0u);
    EXPECT_PIXEL(476, 220, 0u) << " worlds 0: no label";

    // Halfway in: even rows come from the left, odd ones from the right.
    game->recordsSlide = 400;
    Frame([&] { game->DrawRecordsScreen(0.5f); });
    EXPECT_PIXEL(72, 180, Dimmed(0x0000FF, 0.5f)) << " row 1's label at L + 464 with L = -400";
    EXPECT_PIXEL(472, 180, 0u);
    EXPECT_PIXEL(72, 220, 0u);
    EXPECT_PIXEL(472, 220, Dimmed(0x00C0C0, 0.5f)) << " rank 2 at R + 48 with R = 400";
    // With L = -400 the 800 pixel bar covers x from -400 to 400, so 390 is on it and 410 is past
    // its end.
    EXPECT_PIXEL(390, 140, Dimmed(0xC04000, 0.5f));
    EXPECT_PIXEL(410, 140, 0u) << " the top bar comes from the left";
}

TEST_F(RecordsDrawingTest, TitleMenuWithAFocusedItem)
{
    const std::uint32_t stills[5] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0x00FFFF};
    const char* focused[5] = {"TQ_タイトルメニューフォーカス堕落.pg8", "TQ_タイトルメニューフォーカス墜落.pg8",
                              "TQ_タイトルメニューフォーカス悦楽.pg8", "TQ_タイトルメニューフォーカス設定.pg8",
                              "TQ_タイトルメニューフォーカス終了.pg8"};
    const std::uint32_t focusColours[5] = {0x800000, 0x008000, 0x000080, 0x808000, 0x008080};
    for (int i = 0; i < 5; ++i) {
        Image("tq200" + std::to_string(4 + i) + ".png", 144, 80, stills[i]);
        // The focused square is 40 wide against the still's 144, so a sample 30 left of the centre
        // misses the square but would hit the still.
        Marker(focused[i], focusColours[i], 40);
    }
    Image("tq2019.png", 800, 88, 0x404040);
    Image("tq2003.png", 240, 36, 0xC0C0C0);
    Marker("TQ_タイトルロゴ1.pg8", 0xFF8000, 20);
    Marker("TQ_タイトルロゴ2.pg8", 0x8000FF, 20);
    Marker("TQ_タイトル背景.pg8", 0x204060, 200);
    Game* game = Game::Instance();
    struct Case {
        std::int32_t cursor;
        float fade;
    };
    // Cursor 5 is past the last item: none is focused and the five stills are expected.
    for (const Case c : {Case{2, 0.0f}, Case{0, 0.5f}, Case{4, 0.0f}, Case{5, 0.0f}}) {
        game->titleCursor = c.cursor;
        // The markers have 4 frames, so tick 7 has to wrap to frame 3 to draw anything.
        game->tickCount = 7;  // the animations' frame, modulo their length
        Frame([&] { game->DrawTitleMenu(c.fade); });
        const float shown = 1.0f - c.fade;
        for (int i = 0; i < 5; ++i) {
            // The focused item is its animation, centred on the item's place,
            // instead of the still image.
            const int x = 104 + 148 * i;
            if (i == c.cursor) {
                EXPECT_PIXEL(x, 472, Dimmed(focusColours[i], shown)) << " item " << i << " focused";
                EXPECT_PIXEL(x - 30, 472, 0u) << " item " << i << ": its still image is not drawn";
            } else {
                EXPECT_PIXEL(x, 472, Dimmed(stills[i], shown)) << " item " << i << " cursor " << c.cursor;
            }
        }
        EXPECT_PIXEL(400, 124, Dimmed(0xFF8000, shown)) << " the first logo 176 above the centre";
        EXPECT_PIXEL(400, 300, Dimmed(0x8000FF, shown));
        // This point is inside the 200 pixel background square but clear of the 20 pixel second
        // logo at its centre.
        EXPECT_PIXEL(425, 380, Dimmed(0x204060, shown)) << " the background under the rest";
        // The background square also reaches this height, so the strip's colour here shows that it
        // is drawn over the background.
        EXPECT_PIXEL(400, 250, Dimmed(0x404040, shown));
        EXPECT_PIXEL(400, 560, Dimmed(0xC0C0C0, shown));
        EXPECT_PIXEL(400, 150, 0u);
    }
}

}  // namespace
