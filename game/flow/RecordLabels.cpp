// The world-stage label and the time display of the records.
#include <cstdio>

#include "engine/graphics/TextureManager.h"
#include "game/flow/Game.h"
#include "game/flow/MenuImage.h"
#include "game/play/TimeDigitImage.h"

TextureEntry* Game::GetWorldNumberImage(std::uint32_t n)
{
    // The result goes straight into DrawMenuImage, null included.
    if (n < 1 || n > 8) return nullptr;
    char name[16];
    std::snprintf(name, sizeof name, "world%02u.png", static_cast<unsigned>(n));
    return TextureManager::Instance()->Get(name);
}

void Game::DrawWorldStageLabel(std::uint32_t worlds, std::uint32_t stage, float x, float y, float alpha)
{
    // From 9 up the stage is ignored: one picture as wide as the three pieces below, 3 x 24 = 72,
    // takes their place.
    if (worlds >= 9) {
        DrawMenuImage("world_all.png", 72.0f, 40.0f, RectF{x, y, x + 72.0f, y + 40.0f}, alpha);
        return;
    }
    // A zero in either number leaves out the whole label, the middle piece included.
    if (worlds == 0 || stage == 0) return;
    DrawMenuImage(GetWorldNumberImage(worlds), 24.0f, 40.0f, RectF{x, y, x + 24.0f, y + 40.0f}, alpha);
    DrawMenuImage("world_haifun.png", 24.0f, 40.0f, RectF{x + 24.0f, y, x + 48.0f, y + 40.0f}, alpha);
    // The stage takes its digit from the world pictures too, so it shares their range of 1..8.
    DrawMenuImage(GetWorldNumberImage(stage), 24.0f, 40.0f, RectF{x + 48.0f, y, x + 72.0f, y + 40.0f}, alpha);
}

void Game::DrawTime(std::uint32_t ms, float x, float y, float alpha)
{
    TimePiece pieces[TIME_PIECES];
    TimePiecesOf(ms, pieces);
    // Each piece's left edge is relative to x.
    for (const TimePiece& p : pieces) {
        DrawMenuImage(TimePieceImage(p), p.width, 40.0f, RectF{x + p.left, y, x + p.left + p.width, y + 40.0f}, alpha);
    }
}
