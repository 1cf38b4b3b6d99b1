// What each cell kind shows: a still image laid on its quad, or a frame of
// an animation drawn in the stage plane; and the end of the cells' own
// animations, a bumper's hit and a checker's pass.
#include <cstdio>

#include "engine/animation/AnimationLibrary.h"
#include "engine/graphics/TextureManager.h"
#include "game/ball/CellKinds.h"
#include "game/play/CellImages.h"
#include "game/play/PlayField.h"

namespace {
const char* const BUMPER_HIT_ANIMATION = "TQ_バンパー当たった.pg8";
const char* const CHECKER_PASS_ANIMATION = "TQ_チェッカー通過.pg8";
constexpr std::int32_t CHECKER_PASSED_FRAME = 29;  // the pass animation's last picture, held
constexpr std::uint32_t BAR_PERIOD = 180;
constexpr std::uint32_t BAR_OPEN_TICKS = 120;

// Unsigned, as the cell's clock runs: an empty animation ends at once.
bool AtEnd(const StageCell& cell, std::uint32_t frameTick, const char* animation)
{
    // cell.frame holds the clock's value at tick lastUpdate, so the ticks since then are added:
    // frame 10 stored at tick 100 is 15 at tick 105.
    const std::uint32_t n = static_cast<std::uint32_t>(cell.frame) + (frameTick - cell.lastUpdate);
    return n >= static_cast<std::uint32_t>(AnimationLibrary::Instance()->FrameCount(animation));
}

const char* const BAR_IMAGES[4] = {"tq0345.png", "tq0345a.png", "tq0345b.png", "tq0345c.png"};
const char* const BAR_ANIMATIONS[4] = {"TQ_通行禁止Ａ.pg8", "TQ_通行禁止Ｂ.pg8", "TQ_通行禁止Ｃ.pg8", "TQ_通行禁止Ｄ.pg8"};
const char* const ONE_WAY_ANIMATIONS[4] = {"TQ_一通左から右.pg8", "TQ_一通下から上.pg8", "TQ_一通右から左.pg8",
                                           "TQ_一通上から下.pg8"};

std::string Numbered(int number)
{
    char name[16];
    std::snprintf(name, sizeof name, "tq%04d.png", number);
    return name;
}

// The n-th item kind (76 is the first) of the runs of four from 76 to 109.
int ItemBlockIndex(int kind)
{
    if (kind < 76 || kind > 109 || (kind - 76) % 5 == 4) return 0;
    // Each run of four is followed by one kind that is no item, so the step is five: kind 81 gives
    // 5 / 5 * 4 + 0 + 1 = 5, and 109 gives 6 * 4 + 3 + 1 = 28. Counting from 1 leaves 0 free for
    // kinds outside the runs.
    return (kind - 76) / 5 * 4 + (kind - 76) % 5 + 1;
}

}  // namespace

// At most one of image and animation is set; a kind not listed gets neither and so shows nothing.
CellLook CellLookOf(int kind, std::uint32_t state, bool gateOpen, std::uint32_t frameTick)
{
    // 2x2 walls, slopes and quarter pipes in three materials.
    static const int STONE_AND_WOOD[3][10] = {
        {301, 304, 307, 310, 313, 0, 325, 316, 319, 322},
        {302, 305, 308, 311, 314, 0, 326, 317, 320, 323},
        {303, 306, 309, 312, 315, 0, 327, 318, 321, 324},
    };
    CellLook look;
    if (kind >= 1 && kind <= 30) {
        // Ten kinds per material: kind 17 is row 1, column 6, which gives 326 and tq0326.png.
        // Column 5, the kinds 6, 16 and 26, holds 0 and shows nothing.
        const int number = STONE_AND_WOOD[(kind - 1) / 10][(kind - 1) % 10];
        if (number != 0) look.image = Numbered(number);
        return look;
    }
    if (const int item = ItemBlockIndex(kind)) {
        look.image = Numbered(351 + item);
        return look;
    }
    switch (kind) {
    case 31: look.animation = (state & CELL_TOUCHED) ? "TQ_Ｘブロック１接触.pg8" : "TQ_Ｘブロック１通常.pg8"; break;
    case 32: look.animation = (state & CELL_TOUCHED) ? "TQ_Ｘブロック2接触.pg8" : "TQ_Ｘブロック2通常.pg8"; break;
    case KIND_BUMPER:
        if (state & CELL_BUMPER_HIT) look.animation = BUMPER_HIT_ANIMATION;
        else look.image = "tq0328.png";
        break;
    case KIND_STOPPER: look.image = "tq0331.png"; break;
    case KIND_CHECKER: {
        const bool passed = (state & CELL_CHECKER_PASSED) != 0;
        const bool shown = (state & CELL_CHECKER_SHOWN) != 0;
        // The two bits follow one another: neither set shows the normal animation, passed alone
        // plays the pass on the cell's clock, and both hold its last picture.
        // CheckCellAnimationEnd adds the shown bit when the pass has run out.
        if (!passed && !shown) look.animation = "TQ_チェッカー通常.pg8";
        else if (passed) look.animation = CHECKER_PASS_ANIMATION;
        if (passed && shown) look.frame = CHECKER_PASSED_FRAME;
        break;
    }
    case KIND_GOAL_GATE: look.animation = gateOpen ? "TQ_ゴールゲート開放.pg8" : "TQ_ゴールゲート閉鎖.pg8"; break;
    case 41: case 42: case 43: case 44: look.animation = ONE_WAY_ANIMATIONS[kind - 41]; break;
    case KIND_BLACK_HOLE: look.animation = "TQ_黒穴.pg8"; break;
    case KIND_WHITE_HOLE: look.animation = "TQ_白穴.pg8"; break;
    case 61: case 62: case 63: case 64:
        // All bars of a stage open and close together on the frame tick.
        if (frameTick % BAR_PERIOD < BAR_OPEN_TICKS) look.image = BAR_IMAGES[kind - 61];
        else look.animation = BAR_ANIMATIONS[kind - 61];
        break;
    case 66: case 67: case 68: look.image = Numbered(346 + (kind - 66)); break;
    case KIND_BREAKABLE: look.image = "tq0349.png"; break;
    case 111: case 112: case 113: case 114: look.image = Numbered(380 + (kind - 111)); break;
    case KIND_LUCK_BLOCK: look.image = "tq0384.png"; break;
    case 121: case 122: case 123: case 124: case 125: look.image = Numbered(393 + (kind - 121)); break;
    default: break;
    }
    return look;
}

// Returns the still image for the caller to draw; an animation is drawn here at the record's
// centre instead and gives null. So null doesn't tell that the cell showed nothing.
TextureEntry* PlayField::GetCellImage(const CellDrawRecord& record)
{
    const int kind = CellKindOf(record.kind);
    // A stage without checkers has its gate open from the start, as 0 >= 0.
    const bool gateOpen = checkersPassed >= CurrentStageHeader().checkerCount;
    const CellLook look = CellLookOf(kind, record.state, gateOpen, frameTick);
    if (!look.image.empty()) return TextureManager::Instance()->GetByString(look.image);
    if (look.animation != nullptr) {
        const WorldOffset centre{record.x, record.y, record.z};
        AnimationLibrary::Instance()->DrawFrame3D(look.animation, look.frame >= 0 ? look.frame : record.frame, &centre,
                                                  1.0f);
    }
    return nullptr;
}

// Ends a bumper's hit or a checker's pass when its time is up and returns 1, otherwise 0. The
// bumper loses its bit and goes back to its still image; the checker keeps the passed bit, so a
// held one returns 1 again for as long as its clock is past the end.
int PlayField::CheckCellAnimationEnd(int column, int row)
{
    StageCell& cell = CellAt(column, row);
    const int kind = CellKindOf(cell.kind);
    if (kind == KIND_BUMPER && (cell.state & CELL_BUMPER_HIT) != 0) {
        if (!AtEnd(cell, frameTick, BUMPER_HIT_ANIMATION)) return 0;
        cell.state &= ~CELL_BUMPER_HIT;
        return 1;
    }
    if (kind == KIND_CHECKER && (cell.state & CELL_CHECKER_PASSED) != 0) {
        if (!AtEnd(cell, frameTick, CHECKER_PASS_ANIMATION)) return 0;
        cell.state |= CELL_CHECKER_SHOWN;
        return 1;
    }
    return 0;
}
