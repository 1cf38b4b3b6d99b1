#include "game/effects/BlockDebris.h"

#include "engine/graphics/Graphics.h"
#include "engine/graphics/TextureManager.h"
#include "engine/input/FrameTimer.h"
#include "game/ball/BoardMath.h"

namespace {

constexpr float GRAVITY = 4.9f;
constexpr float SPIN_GROWTH = 4.76f;
// The screen box a piece may be in; there is no edge at the top.
constexpr float LEFT_EDGE = -32.0f;
constexpr float RIGHT_EDGE = 832.0f;
constexpr float BOTTOM_EDGE = 632.0f;

bool OffScreen(const DebrisPiece& piece) { return piece.x < LEFT_EDGE || piece.x > RIGHT_EDGE || piece.y > BOTTOM_EDGE; }

}  // namespace

void BlockDebris::Spawn(float x, float y)
{
    // Two fly high and two low; the spin follows the horizontal direction.
    pieces.push_back({1, x, y, -8.0f, -32.0f, -5.0f});
    pieces.push_back({2, x, y, 8.0f, -32.0f, 5.0f});
    pieces.push_back({3, x, y, -8.0f, -16.0f, -5.0f});
    pieces.push_back({4, x, y, 8.0f, -16.0f, 5.0f});
}

void BlockDebris::Update()
{
    // The pieces move by their whole velocity every update; only the pull
    // of gravity depends on the tick's length.
    const float t = static_cast<float>(FrameTimer::Instance()->Delta()) * 0.025f;
    const float g = GRAVITY * (t * t);
    for (auto it = pieces.begin(); it != pieces.end();) {
        DebrisPiece& piece = *it;
        piece.x += piece.vx;
        piece.y += piece.vy;
        piece.vy += g;
        piece.spin *= SPIN_GROWTH;
        if (OffScreen(piece)) it = pieces.erase(it);
        else ++it;
    }
}

void DebrisPiece::Draw() const
{
    static const char* const IMAGES[4] = {"tq0115.png", "tq0116.png", "tq0117.png", "tq0118.png"};
    if (type < 1 || type > 4) return;
    const TextureEntry* image = TextureManager::Instance()->Get(IMAGES[type - 1]);
    const RectF source{0.0f, 0.0f, 32.0f, 32.0f};
    const RectF destination{x - 16.0f, y - 16.0f, x + 16.0f, y + 16.0f};
    Graphics::Instance()->sprites.DrawImage(image, &source, &destination, 1.0f, WholeDegrees(spin), 100, 100, nullptr);
}

void BlockDebris::Draw() const
{
    for (const DebrisPiece& piece : pieces) piece.Draw();
}
