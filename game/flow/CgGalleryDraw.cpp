// The gallery's picture: the ring of thumbnails, or one of an entry's two
// pictures with its covered quarters, under the black fade.
#include <cstdio>
#include <string>

#include "engine/animation/AnimationLibrary.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/TextureManager.h"
#include "game/flow/CgGallery.h"
#include "game/flow/MenuImage.h"
#include "game/play/StageMap.h"

namespace {

constexpr const char* GRID_BACKGROUND_ANIMATION = "TQ_ワールドセレクト背景.pg8";
constexpr const char* GRID_ARROWS_ANIMATION = "TQ_ワールド選択矢印.pg8";
constexpr const char* GRID_CURSOR_ANIMATION = "TQ_ワールドギャラリー選択カーソル.pg8";
constexpr const char* LOCKED_THUMBNAIL = "tq2045.png";
// Bits 28 to 31, the same mask Update tests before opening an entry, so a locked thumbnail matches
// an entry that will not open.
constexpr std::uint32_t ANY_PIECE = 0xF0000000u;

std::string PictureName(int number, int kind)
{
    // Two-digit fields give 13 characters and a terminator, as in number 5, kind 2:
    // "tq_cg0502.png". Kinds 1 and 2 are the full pictures, 3 the ring's thumbnail.
    char name[24];
    std::snprintf(name, sizeof name, "tq_cg%02d%02d.png", number, kind);
    return name;
}

// Entries 0..7 show pictures 02..09, the centre's pairs 01, 10 and 11.
int PictureNumber(int entry, std::int32_t centrePair)
{
    if (entry < TUTORIAL_ENTRY) return entry + 2;
    return centrePair == 1 ? 10 : centrePair == 2 ? 11 : 1;
}

std::string ThumbnailName(int entry)
{
    return entry == TUTORIAL_ENTRY ? std::string("tq_cg0103b.png") : PictureName(entry + 2, 3);
}

}  // namespace

void CgGallery::CoverQuadrant(int entry, std::int32_t piece, float halfWidth, float halfHeight, float coverAlpha)
{
    if (entry < 0 || entry >= WORLD_SELECT_ENTRIES) return;
    // The piece number is not the position: each map has its own arrangement, so the quarter is
    // looked up in the entry's table. A negative result covers nothing.
    const int quarter = QuarterOfPiece(pieceTables[entry], piece);
    if (quarter < 0) return;
    // Odd quarters lie right, 2 and 3 below. With halves of 400 x 300, quarter 2 covers (0, 300)
    // to (400, 600).
    const float left = (quarter == 1 || quarter == 3) ? halfWidth : 0.0f;
    const float top = quarter >= 2 ? halfHeight : 0.0f;
    const RectF cover{left, top, left + halfWidth, top + halfHeight};
    Graphics::Instance()->sprites.FillRect(&cover, coverAlpha, 0x000000);
}

void CgGallery::DrawGrid()
{
    AnimationLibrary* animations = AnimationLibrary::Instance();
    animations->DrawFrame(GRID_BACKGROUND_ANIMATION, head.tick, nullptr, 1.0f);
    animations->DrawFrame(GRID_ARROWS_ANIMATION, head.tick, nullptr, 1.0f);
    TextureManager* textures = TextureManager::Instance();
    for (int i = 0; i < WORLD_SELECT_ENTRIES; ++i) {
        const RingPlace& p = WORLD_RING_PLACES[i];
        const RectF place{p.x, p.y, p.x + RING_PLACE_WIDTH, p.y + RING_PLACE_HEIGHT};
        const TextureEntry* thumbnail = nullptr;
        if ((head.worldWords[i] & ANY_PIECE) != 0) thumbnail = textures->GetByString(ThumbnailName(i));
        // Serves both an entry without pieces and a thumbnail that could not be obtained.
        if (thumbnail == nullptr) thumbnail = textures->Get(LOCKED_THUMBNAIL);
        DrawWholeImage(thumbnail, place, 1.0f);
    }
    // Guards the array index below; an out-of-range cursor is drawn on entry 0.
    const int cursor = head.cursor >= 0 && head.cursor < WORLD_SELECT_ENTRIES ? head.cursor : 0;
    const RingPlace& c = WORLD_RING_PLACES[cursor];
    // The offset runs from the screen's centre (400, 300) to the place's centre: a place centred
    // on (500, 200) gives (100, -100).
    const ScreenOffset offset{c.x + RING_PLACE_WIDTH / 2 - 400.0f, c.y + RING_PLACE_HEIGHT / 2 - 300.0f};
    animations->DrawFrame(GRID_CURSOR_ANIMATION, head.tick, &offset, 1.0f);
}

void CgGallery::DrawPicture(bool second)
{
    // Draw calls this for states 4 to 15 only, so 10 and above means the centre here, although 16
    // is the ring again.
    const bool centre = state >= 10;
    const int entry = centre ? TUTORIAL_ENTRY : head.cursor;
    if (entry < 0 || entry >= WORLD_SELECT_ENTRIES) return;
    const TextureEntry* picture =
        TextureManager::Instance()->GetByString(PictureName(PictureNumber(entry, centrePair), second ? 2 : 1));
    if (picture == nullptr) return;
    const auto w = static_cast<float>(picture->imageWidth);
    const auto h = static_cast<float>(picture->imageHeight);
    DrawWholeImage(picture, RectF{0.0f, 0.0f, w, h}, 1.0f);
    // Centre pairs have no piece bits to honour and are shown whole.
    if (centre) return;

    const std::uint32_t word = head.worldWords[entry];
    const float coverAlpha = GalleryCoverAlpha(word);
    // Piece k is uncovered by bit 27 + k.
    for (std::int32_t piece = 4; piece >= 1; --piece) {
        // With word 0x30000000 pieces 1 and 2 are held, so 4 and 3 are covered at 0.675. Bit 31
        // makes the alpha 0, which leaves even the missing quarters visible.
        if ((word & (1u << (27 + piece))) == 0) CoverQuadrant(entry, piece, w / 2, h / 2, coverAlpha);
    }
}

void CgGallery::Draw()
{
    switch (state) {
    case 1:
    case 2:
    case 3:
    case 16: DrawGrid(); break;
    case 4:
    case 5:
    case 6:
    case 10:
    case 11:
    case 12: DrawPicture(false); break;
    case 7:
    case 8:
    case 9:
    case 13:
    case 14:
    case 15: DrawPicture(true); break;
    default: return;  // 17 and before the first entry: nothing
    }
    // Drawn last so that the fade also darkens the quarter covers.
    DrawBlackOverlay(alpha);
}
