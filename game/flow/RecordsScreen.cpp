// The records screen: the marathon ranking slides in over a dimmed picture,
// then four six-second pages of stage best times, two worlds a page.
#include <cstdio>

#include "engine/graphics/TextureManager.h"
#include "game/flow/Game.h"
#include "game/flow/MenuImage.h"
#include "game/flow/NameEntryScreen.h"
#include "game/flow/RecordsLayout.h"

namespace {

// How many times the records screen has started in this run.
std::uint32_t g_recordsStarts = 0;

constexpr float BAR_WIDTH = 800.0f;
constexpr float BAR_HEIGHT = 16.0f;
constexpr float ROW_HEIGHT = 40.0f;
constexpr std::int32_t PAGE_MS = 6000;

void DrawBar(const char* name, float left, float top, float alpha = 1.0f)
{
    DrawMenuImage(name, BAR_WIDTH, BAR_HEIGHT, RectF{left, top, left + BAR_WIDTH, top + BAR_HEIGHT}, alpha);
}

// A 40-high image of the given width with its top-left corner at (x, y).
void DrawRowImage(const char* name, float width, float x, float y)
{
    DrawMenuImage(name, width, ROW_HEIGHT, RectF{x, y, x + width, y + ROW_HEIGHT}, 1.0f);
}

// Blank codes draw nothing but keep their 32-pixel cell, so a name always takes up 320 pixels.
void DrawName(const ScoreEntry& entry, float x, float y, float alpha)
{
    for (int j = 0; j < NAME_CODES; ++j) DrawNameGlyph(entry.name[j], x + 32.0f * static_cast<float>(j), y, alpha);
}

}  // namespace

std::string RecordsBackgroundName(std::uint32_t start)
{
    // Thirteen starts make a round: start 10 gives picture 11, "tq_cg1101.png", and starts 11, 12
    // and 13 all give picture 1.
    const std::uint32_t n = start % 13;
    // 11 and 12 fall back on the first picture, as does 0.
    const std::uint32_t picture = (n >= 1 && n <= 10) ? n + 1 : 1;
    char name[24];
    std::snprintf(name, sizeof name, "tq_cg%02u01.png", static_cast<unsigned>(picture));
    return name;
}

float RecordsRowFade(std::int32_t pageTimer, int k)
{
    // Signed: a row before its fade-in starts is below 0, not fully shown.
    const std::int32_t t = pageTimer % PAGE_MS;
    // Row 2 starts to appear at 600 ms and is full at 1000 ms.
    if (t < 300 * k + 400) return static_cast<float>(t - 300 * k) * 0.0025f;
    // Between the two ramps this is above 1 and counts on the renderer's clamp. Row 2 starts to
    // fade at 3800 ms and is gone at 4200 ms.
    return 1.0f - static_cast<float>(t - 3000 - 400 * k) * 0.0025f;
}

int RecordsPageFirstWorld(std::int32_t pageTimer)
{
    // At 13000 ms the page is 2, so worlds 4 and 5 show. Past the fourth page the result stays at
    // 6, which keeps the record index in range.
    const std::int32_t page = pageTimer / PAGE_MS;
    if (page <= 0) return 0;
    return page >= 3 ? 6 : 2 * page;
}

// Each call moves on to the next picture, so it belongs once at the start of the screen, not in a
// tick.
void Game::ChooseRecordsBackground()
{
    recordsBackground = RecordsBackgroundName(g_recordsStarts);
    ++g_recordsStarts;
}

void Game::DrawRecordsScreen(float fadeAlpha)
{
    if (!recordsBackground.empty()) {
        DrawWholeImage(TextureManager::Instance()->GetByString(recordsBackground), RectF{0.0f, 0.0f, 800.0f, 600.0f},
                       0.5f);
    }
    // Phase 2 draws both parts: the same recordsSlide carries the ranking out while the headings
    // of the stage pages come in.
    if (recordsPhase <= 2) DrawRankingTable();
    if (recordsPhase >= 2) DrawStageRecordPages();
    // The black goes on last so that it covers everything drawn before it.
    DrawBlackOverlay(fadeAlpha);
}

void Game::DrawRankingTable()
{
    // The table is at rest at recordsSlide 800, where l and r are both 0. Below that its halves
    // come in from opposite sides; at 1600 they have crossed to the far sides and are off the
    // screen.
    const auto s = static_cast<float>(recordsSlide);
    const float l = s - 800.0f;
    const float r = 800.0f - s;
    DrawBar("tq2054.png", l, 132.0f);
    DrawBar("tq2056.png", l, 220.0f);
    DrawBar("tq2055.png", l, 180.0f);
    DrawBar("tq2057.png", l, 260.0f);
    // These bars belong to rows 3 to 9, with k = row - 3, so an even k goes with an odd row and
    // moves on the same side as it.
    for (int k = 0; k < 7; ++k) DrawBar("tq2054.png", k % 2 == 0 ? r : l, 300.0f + 40.0f * static_cast<float>(k));

    DrawMenuImage("tq2049.png", 336.0f, 72.0f, RectF{s - 568.0f, 24.0f, s - 232.0f, 96.0f}, 1.0f);
    // The headings move left as the title moves right; at 800 this one stands at x = 48, above the
    // rank images.
    DrawRowImage("tq2050.png", 80.0f, 848.0f - s, 112.0f);
    DrawRowImage("tq2051.png", 112.0f, 1024.0f - s, 112.0f);
    DrawRowImage("tq2052.png", 104.0f, 1248.0f - s, 112.0f);
    DrawRowImage("tq2053.png", 96.0f, 1456.0f - s, 112.0f);

    for (int i = 0; i < RANKING_ENTRIES; ++i) {
        const ScoreEntry& entry = saveData.ranking[i];
        const float y = 160.0f + ROW_HEIGHT * static_cast<float>(i);
        // Everything in a row hangs on b, so rank, name, label and time slide as one piece.
        const float b = i % 2 == 0 ? l : r;
        char rank[16];
        std::snprintf(rank, sizeof rank, "rank%02d.png", i + 1);
        DrawMenuImage(rank, 48.0f, 40.0f, RectF{b + 48.0f, y, b + 96.0f, y + ROW_HEIGHT}, 1.0f);
        DrawName(entry, b + 120.0f, y, 1.0f);
        DrawWorldStageLabel(entry.a, entry.b, b + 464.0f, y, 1.0f);
        DrawTime(entry.time, b + 560.0f, y, 1.0f);
    }
}

void Game::DrawStageRecordPages()
{
    // The title, its bar and the headings come to rest at recordsSlide 1600, 800 further than the
    // ranking table; the title then starts at x = 232, as the other one did.
    const auto s = static_cast<float>(recordsSlide);
    const std::int32_t t = pageTimer;
    DrawBar("tq2054.png", s - 1600.0f, 132.0f);
    // The rows do not slide, they only fade. At pageTimer 0 no row has an opacity above 0, so the
    // list stays hidden until the timer runs.
    for (int k = 0; k < 8; ++k) {
        DrawBar("tq2054.png", 0.0f, 200.0f + 40.0f * static_cast<float>(k) + (k >= 4 ? 20.0f : 0.0f),
                RecordsRowFade(t, k));
    }
    DrawMenuImage("tq2048.png", 336.0f, 72.0f, RectF{s - 1368.0f, 24.0f, s - 1032.0f, 96.0f}, 1.0f);
    DrawRowImage("tq2052.png", 104.0f, 1684.0f - s, 112.0f);
    DrawRowImage("tq2051.png", 112.0f, 1884.0f - s, 112.0f);
    DrawRowImage("tq2053.png", 96.0f, 2220.0f - s, 112.0f);

    const int firstWorld = RecordsPageFirstWorld(t);
    for (int i = 0; i < 8; ++i) {
        // Rows 0 to 3 are the first world and rows 4 to 7 the second, set 20 pixels lower. The
        // highest index is 7 * 4 + 3 = 31, within the 40 records.
        const int world = firstWorld + (i >= 4 ? 1 : 0);
        const int stage = i % 4;
        const float y = 180.0f + ROW_HEIGHT * static_cast<float>(i) + (i >= 4 ? 20.0f : 0.0f);
        const float a = RecordsRowFade(t, i);
        const ScoreEntry& record = saveData.stageRecords[world * 4 + stage];
        DrawWorldStageLabel(static_cast<std::uint32_t>(world + 1), static_cast<std::uint32_t>(stage + 1), 84.0f, y, a);
        DrawName(record, 180.0f, y, a);
        DrawTime(record.time, 524.0f, y, a);
    }
}
