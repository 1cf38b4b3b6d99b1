/*
 * Decides from a window capture where a menu cursor stands: each question becomes a box of pixels
 * and a count that has to exceed a threshold. Three of them count the colour belonging to a sample
 * image, the settings cursor is found by comparing two captures, and a name glyph by its
 * near-white pixels. The boxes are laid out in the capture's own pixels and nothing here scales
 * them.
 */
#include "tests/support/SampleScreens.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "game/flow/WorldSelectMenu.h"
#include "tests/support/XGameSession.h"

namespace {

// An animation's sample image is named after it, numbered from 1.
const char* const TITLE_FOCUS[5] = {
    "TQ_タイトルメニューフォーカス堕落_1.png", "TQ_タイトルメニューフォーカス墜落_1.png",
    "TQ_タイトルメニューフォーカス悦楽_1.png", "TQ_タイトルメニューフォーカス設定_1.png",
    "TQ_タイトルメニューフォーカス終了_1.png",
};
const char* const WORLD_SELECT_CURSOR = "TQ_ワールドギャラリー選択カーソル_1.png";
const char* const NAME_CURSOR = "TQ_ネームランキングカーソル_1.png";
const Rgba GLYPH_WHITE{255, 255, 255, 255};

// A cursor's box round the point it is centred on, with room for its pulse.
ScreenBox Around(int x, int y, int halfWidth, int halfHeight)
{
    // Right and bottom are exclusive: Around(628, 520, 24, 26) gives x 604 to 651 and y 494 to
    // 545.
    return {x - halfWidth, y - halfHeight, x + halfWidth, y + halfHeight};
}

// Pixels of the box that differ between the two captures in some channel
// by more than rounding; the screens draw the same picture the same way.
int ChangedPixels(const ScreenCapture& a, const ScreenCapture& b, ScreenBox box)
{
    // Captures of different sizes have no matching pixels to compare, so they count as unchanged.
    if (a.width != b.width || a.height != b.height) return 0;
    int count = 0;
    for (int y = std::max(box.top, 0); y < std::min(box.bottom, a.height); ++y) {
        for (int x = std::max(box.left, 0); x < std::min(box.right, a.width); ++x) {
            const std::uint32_t p = a.At(x, y);
            const std::uint32_t q = b.At(x, y);
            // Shifts 0, 8 and 16 pick blue, green and red; the break counts a pixel once however
            // many channels differ.
            for (int shift = 0; shift <= 16; shift += 8) {
                if (std::abs(static_cast<int>(p >> shift & 0xFF) - static_cast<int>(q >> shift & 0xFF)) > 3) {
                    ++count;
                    break;
                }
            }
        }
    }
    return count;
}

}  // namespace

bool ShowsTitleFocus(const ScreenCapture& shown, int item)
{
    if (item < 0 || item > 4) return false;
    // Items are 148 apart and 144 wide: item 2 spans x 328 to 471.
    const int left = 32 + 148 * item;
    return PixelsOfSampleImage(shown, TITLE_FOCUS[item], {left, 432, left + 144, 512}) > 2000;
}

std::function<bool(const ScreenCapture&)> SettingsCursorCameTo(int x, int y, const ScreenCapture& before)
{
    const ScreenBox box = Around(x, y, 24, 24);
    // The function holds its own copies of the box and the capture, so it may outlive the caller's
    // `before`.
    return [box, before](const ScreenCapture& shown) { return ChangedPixels(before, shown, box) > 15; };
}

bool ShowsWorldSelectCursor(const ScreenCapture& shown, int entry)
{
    if (entry < 0 || entry >= WORLD_SELECT_ENTRIES) return false;
    const RingPlace& place = WORLD_RING_PLACES[entry];
    // RING_PLACE_WIDTH and RING_PLACE_HEIGHT are halved to get from the place's corner to its
    // centre.
    const int x = static_cast<int>(place.x + RING_PLACE_WIDTH / 2);
    const int y = static_cast<int>(place.y + RING_PLACE_HEIGHT / 2);
    return PixelsOfSampleImage(shown, WORLD_SELECT_CURSOR, Around(x, y, 116, 91)) > 500;
}

bool ShowsNameCursorOnEnd(const ScreenCapture& shown)
{
    return PixelsOfSampleImage(shown, NAME_CURSOR, Around(628, 520, 24, 26)) > 40;
}

bool ShowsNameGlyph(const ScreenCapture& shown, int place)
{
    const int left = 240 + 32 * place;
    return PixelsNear(shown, GLYPH_WHITE, {left, 200, left + 32, 240}, 12) > 15;
}
