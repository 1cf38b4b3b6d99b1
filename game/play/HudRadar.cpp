// The radar: the cells within 1000 units of the ball as marks copied into a
// 256 x 256 texture, drawn turned against the board through a 192 x 192
// window of the screen.
#include <algorithm>

#include "engine/animation/AnimationLibrary.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/TextureManager.h"
#include "game/ball/BoardMath.h"
#include "game/ball/CellKinds.h"
#include "game/play/PlayField.h"
#include "game/play/ScreenImages.h"

namespace {

const char* const OWN_MARK_ANIMATION = "TQ_マップ上の自分.pg8";
constexpr float REACH = 1000.0f;  // board units either side of the ball
constexpr float STEP = 40.0f;
// At most this many sample points a row and a column, however far off the ball is.
constexpr int MOST_SAMPLES = 51;
constexpr LONG RADAR_SIZE = 256;
constexpr D3DCOLOR OPAQUE_BLACK = 0xFF000000u;

// Marks of the strip "tq1001.png".
constexpr RECT PLAIN_MARK{0, 0, 8, 8};
constexpr RECT SINGLE_CELL_MARK{0, 0, 4, 4};
constexpr RECT CLOSED_GATE_MARK{24, 0, 32, 8};
constexpr RECT OPEN_GATE_MARK{32, 0, 40, 8};
constexpr RECT CHECKER_MARK{40, 0, 48, 8};
constexpr RECT BLACK_HOLE_MARK{48, 0, 56, 8};
constexpr RECT WHITE_HOLE_MARK{56, 0, 64, 8};
constexpr RECT BACKGROUND{51, 3, 55, 7};

template <typename T>
void ReleaseIfHeld(T*& object)
{
    if (object != nullptr) object->Release();
    object = nullptr;
}

// The radar mark of a cell's kind word, or null for none.
const RECT* RadarMark(std::uint32_t kindWord, bool gateOpen)
{
    switch (CellKindOf(kindWord)) {
    case KIND_EMPTY:
    case 34:
    case 35:
    case KIND_ONE_WAY_RIGHT:
    case KIND_ONE_WAY_DOWN:
    case KIND_ONE_WAY_LEFT:
    case KIND_ONE_WAY_UP: return nullptr;
    case KIND_CHECKER: return &CHECKER_MARK;
    case KIND_GOAL_GATE: return gateOpen ? &OPEN_GATE_MARK : &CLOSED_GATE_MARK;
    case KIND_BLACK_HOLE: return &BLACK_HOLE_MARK;
    case KIND_WHITE_HOLE: return &WHITE_HOLE_MARK;
    case 61:
    case 62:
    case 63:
    case 64: return &PLAIN_MARK;
    default: return (kindWord & SINGLE_CELL_OBJECT) != 0 ? &SINGLE_CELL_MARK : &PLAIN_MARK;
    }
}

}  // namespace

void PlayField::DrawRadar()
{
    Graphics* graphics = Graphics::Instance();
    if (graphics->sprites.drawEnabled == 0 || g_device == nullptr || graphics->managedTexture == nullptr) return;
    const TextureEntry* strip = TextureManager::Instance()->Get("tq1001.png");
    if (strip == nullptr || strip->tiles.empty()) return;
    IDirect3DSurface8* marks = nullptr;
    IDirect3DSurface8* radar = nullptr;
    if (FAILED(strip->tiles[0].texture->GetSurfaceLevel(0, &marks)) ||
        FAILED(graphics->managedTexture->GetSurfaceLevel(0, &radar))) {
        ReleaseIfHeld(marks);
        return;
    }

    const BoardVector ball = balls.GetMainPosition();
    D3DXLoadSurfaceFromSurface(radar, nullptr, nullptr, marks, nullptr, &BACKGROUND, D3DX_FILTER_NONE, 0);
    // A tenth of a pixel per unit, the ball at texel (128, 128). The grid of
    // samples moves with the ball.
    const bool gateOpen = CurrentStageHeader().checkerCount <= checkersPassed;
    float yy = std::max(ball.y - REACH, 0.0f);
    for (int j = 0; j < MOST_SAMPLES && yy < ball.y + REACH; ++j, yy += STEP) {
        float xx = std::max(ball.x - REACH, 0.0f);
        for (int i = 0; i < MOST_SAMPLES && xx < ball.x + REACH; ++i, xx += STEP) {
            int column = 0;
            int row = 0;
            if (!CellCoordinate(xx, &column) || !CellCoordinate(yy, &row)) continue;
            const std::uint32_t kind = CellAt(column, row).kind;
            if ((kind & (OBJECT_RIGHT_COLUMN | OBJECT_BOTTOM_ROW)) != 0) continue;
            const RECT* mark = RadarMark(kind, gateOpen);
            if (mark == nullptr) continue;
            const auto left = static_cast<LONG>((xx - ball.x) * 0.1f + 128.0f);
            const auto top = static_cast<LONG>((yy - ball.y) * 0.1f + 128.0f);
            const LONG size = mark->right - mark->left;
            const RECT to{std::max(left, LONG{0}), std::max(top, LONG{0}), std::min(left + size, RADAR_SIZE),
                          std::min(top + size, RADAR_SIZE)};
            if (to.right <= to.left || to.bottom <= to.top) continue;
            // The mark's corner stays; it loses what the clipping cut.
            const RECT from{mark->left, mark->top, mark->left + (to.right - to.left), mark->top + (to.bottom - to.top)};
            D3DXLoadSurfaceFromSurface(radar, nullptr, &to, marks, nullptr, &from, D3DX_FILTER_NONE, OPAQUE_BLACK);
        }
    }
    ReleaseIfHeld(marks);
    ReleaseIfHeld(radar);

    DrawScreenImage("tq1005.png", RectF{0, 0, 256, 256}, RectF{0, 0, 256, 256}, 1.0f);
    D3DVIEWPORT8 saved{};
    g_device->GetViewport(&saved);
    const float s = graphics->sprites.screenScale;
    const auto corner = static_cast<DWORD>(32.0f * s);
    const auto side = static_cast<DWORD>(192.0f * s);
    const D3DVIEWPORT8 window{corner, corner, side, side, 0.0f, 1.0f};
    g_device->SetViewport(&window);
    g_device->SetTexture(0, graphics->managedTexture);
    static const float WHOLE[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    const RectF destination{0, 0, 256, 256};
    graphics->sprites.DrawBoundTexture(WHOLE, &destination, 1.0f, 360 - WholeDegrees(boardAngle), 120, 120);
    g_device->SetViewport(&saved);

    const ScreenOffset own{-272.0f, -172.0f};
    AnimationLibrary::Instance()->DrawFrame(OWN_MARK_ANIMATION, static_cast<std::int32_t>(frameTick & 0x7FFFFFFFu), &own,
                                            1.0f);
}
