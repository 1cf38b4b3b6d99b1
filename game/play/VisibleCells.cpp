// The cells the play screen draws: a window of the grid round the camera
// point, culled against a frustum wider than the drawn view, queued once per
// tick and drawn by the next frame; and the stage's scrolled background.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/TextureManager.h"
#include "game/flow/GameConfig.h"
#include "game/play/PlayField.h"

namespace {

constexpr int SCAN_REACH = 14;  // cells either side of the camera's cell
constexpr float CULLING_FIELD_OF_VIEW = 1.2566371f;  // 0.4 pi, wider than the drawn pi/4
constexpr float ASPECT = 1.3333334f;
constexpr float NEAR_PLANE = 1.0f;
constexpr float FAR_PLANE = 800.0f;
constexpr float SINGLE_HALF = 32.0f;
constexpr float SINGLE_RADIUS = 40.0f;
constexpr float LARGE_HALF = 64.0f;
constexpr float LARGE_RADIUS = 80.0f;
constexpr std::uint32_t CELL_NEVER_DRAWN = 34;
constexpr int LAST_DRAWN_OVERLAY = 8;

// The camera's cell along one axis, for the scan window only: any value far
// off the grid gives an empty window, as its own cell would.
bool ScanRange(float position, int* first, int* end)
{
    const float scaled = position * 0.025f;
    if (!(scaled > -1000.0f && scaled < 1000.0f)) return false;
    const int cell = static_cast<int>(scaled);
    *first = std::max(cell - SCAN_REACH, 0);
    *end = std::min(cell + SCAN_REACH, GRID_SIZE - 1);  // the grid's last column and row are never scanned
    return true;
}

CellDrawRecord MakeRecord(std::uint32_t kind, const StageCell& cell, float x, float y, float half)
{
    CellDrawRecord r{};
    r.kind = kind;
    r.frame = cell.frame;
    r.state = cell.state;
    r.x = x;
    r.y = y;
    r.z = 0.0f;
    r.corners = Corners3D{x - half, y + half, 0.0f, x + half, y - half, 0.0f};
    r.source = RectF{0.0f, 0.0f, 2.0f * half, 2.0f * half};
    r.radius = half == SINGLE_HALF ? SINGLE_RADIUS : LARGE_RADIUS;
    return r;
}

}  // namespace

bool PlayField::QueueIfVisible(const CellDrawRecord& record, float drawScale)
{
    // The low-resolution mode draws the board scaled down, from an eye moved
    // closer by the same factor: the culling tests the record as drawn.
    if (SphereInFrustum(&frustum, record.x * drawScale, record.y * drawScale, record.z * drawScale,
                        record.radius * drawScale) == 0) {
        return false;
    }
    visibleCells.push_back(record);
    return true;
}

void PlayField::BuildVisibleCells(float camX, float camY)
{
    D3DXMATRIX culling;
    D3DXMatrixPerspectiveFovLH(&culling, CULLING_FIELD_OF_VIEW, ASPECT, NEAR_PLANE, FAR_PLANE);
    D3DXMATRIX m;
    D3DXMatrixMultiply(&m, &stageView, &culling);
    BuildFrustumPlanes(&frustum, &m);
    const float drawScale =
        GameConfig::Instance()->TestFlags(CONFIG_LOW_RESOLUTION) != 0 ? Graphics::Instance()->sprites.screenScale : 1.0f;

    visibleCells.clear();
    int firstColumn = 0, endColumn = 0, firstRow = 0, endRow = 0;
    if (!ScanRange(camX, &firstColumn, &endColumn) || !ScanRange(camY, &firstRow, &endRow)) return;
    for (int r = firstRow; r < endRow; ++r) {
        for (int c = firstColumn; c < endColumn; ++c) {
            StageCell& cell = CellAt(c, r);
            const std::uint32_t k = cell.kind;
            if (k == 0 || (k & KIND_MASK) == CELL_NEVER_DRAWN) continue;
            const float cellX = static_cast<float>(CELL_UNITS * c) - camX;
            const float cellY = camY - static_cast<float>(CELL_UNITS * r);
            if ((k & (OBJECT_RIGHT_COLUMN | OBJECT_BOTTOM_ROW)) == 0) {
                if ((k & SINGLE_CELL_OBJECT) != 0) {
                    QueueIfVisible(MakeRecord(k, cell, cellX, cellY, SINGLE_HALF), drawScale);
                } else {
                    QueueIfVisible(MakeRecord(k, cell, cellX + 20.0f, cellY - 20.0f, LARGE_HALF), drawScale);
                }
                // Visible or not, the cell's animation keeps time.
                cell.frame = static_cast<std::int32_t>(static_cast<std::uint32_t>(cell.frame) + (frameTick - cell.lastUpdate));
                cell.lastUpdate = frameTick;
            }
            if ((k & OVERLAY_ONLY_RECORD) != 0) {
                QueueIfVisible(MakeRecord(k & (OVERLAY_MASK << OVERLAY_SHIFT), cell, cellX + 20.0f, cellY - 20.0f,
                                          LARGE_HALF),
                               drawScale);
            }
        }
    }
}

void PlayField::DrawCells()
{
    SpriteRenderer& sprites = Graphics::Instance()->sprites;
    TextureManager* textures = TextureManager::Instance();
    while (!visibleCells.empty()) {
        const CellDrawRecord record = visibleCells.front();
        visibleCells.pop_front();
        if (const TextureEntry* image = GetCellImage(record)) {
            sprites.DrawImage3D(image, &record.source, &record.corners, 100, 0, 100, 100);
        }
        const int overlay = OverlayOf(record.kind);
        if (overlay >= 1 && overlay <= LAST_DRAWN_OVERLAY) {
            char name[16];
            std::snprintf(name, sizeof name, "tq%04d.png", 384 + overlay);
            if (const TextureEntry* image = textures->Get(name)) {
                sprites.DrawImage3D(image, &record.source, &record.corners, 100, 0, 100, 100);
            }
        }
    }
    // The board leaves the world format set; what follows draws screen
    // vertices, some without setting a format of their own.
    if (g_device != nullptr) g_device->SetVertexShader(SCREEN_VERTEX_FORMAT);
}

void PlayField::DrawBackground()
{
    if (stage < 0 || stage >= STAGES_PER_WORLD) return;
    const TextureEntry* image = TextureManager::Instance()->Get(mapHeader.imageNames[MAP_FIRST_BACKGROUND + stage]);
    if (image == nullptr) return;
    const StageHeader& header = CurrentStageHeader();
    const float extentX = static_cast<float>(CELL_UNITS * (int{header.bounds[0]} - int{header.bounds[1]}));
    const float extentY =
        static_cast<float>(CELL_UNITS * (int{header.bounds[2]} - int{static_cast<std::int8_t>(header.bounds[3])}));
    // Bounds that run backwards (a damaged map) scroll nothing rather than
    // divide by zero or turn the picture inside out.
    const float extent = std::max(extentY > extentX ? extentY : extentX, 0.0f);
    const BoardVector ball = balls.GetMainPosition();
    const float w = static_cast<float>(image->imageWidth);
    const float h = static_cast<float>(image->imageHeight);
    const RectF source{ball.x / (extent + 800.0f) * w, ball.y / (extent + 600.0f) * h,
                       (ball.x + 800.0f) / (extent + 800.0f) * w, (ball.y + 600.0f) / (extent + 600.0f) * h};
    const RectF destination{0.0f, 0.0f, 800.0f, 600.0f};
    Graphics::Instance()->sprites.DrawImage(image, &source, &destination, 1.0f, 0, 100, 100, nullptr);
}
