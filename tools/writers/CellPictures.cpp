/*
 * Derives the list of cell pictures from the game's own rules by asking CellLookOf about each kind
 * from 1 to 255 in a set of states, gate positions and ticks. PictureOf adds size and silhouette
 * to each new name. The list is built on the first call and then shared, and CellSilhouetteOf
 * searches it by name.
 */
#include "tools/writers/CellPictures.h"

#include <algorithm>

#include "game/ball/CellShapes.h"
#include "game/play/CellImages.h"
#include "game/play/StageMap.h"

namespace {

bool IsBar(CellShape shape) { return shape == CellShape::HorizontalBar || shape == CellShape::VerticalBar; }

CellPicture PictureOf(const std::string& name, bool animated, int kind, bool barOpen)
{
    const CellKindInfo& info = KindInfo(kind);
    // A bar counts as passable only while open, so its open image and its closed animation get
    // different solidity.
    const bool passes = info.touch == TouchReaction::PassThrough || info.shape == CellShape::None ||
                        (IsBar(info.shape) && barOpen);
    const bool single = info.shape == CellShape::SingleCell || info.shape == CellShape::Pin;
    // Pin kinds are numbered on from the centre one, so the difference is the pin's place: 0 for
    // the centre, 1 for the next kind.
    const int pin = info.shape == CellShape::Pin ? kind - KIND_PIN_CENTRE : 0;
    return {name, animated, single ? 64 : 128, {info.shape, !passes, pin}};
}

}  // namespace

const std::vector<CellPicture>& CellPictures()
{
    static const std::vector<CellPicture> pictures = [] {
        const std::uint32_t states[] = {0, CELL_TOUCHED, CELL_BUMPER_HIT, CELL_CHECKER_PASSED,
                                        CELL_CHECKER_PASSED | CELL_CHECKER_SHOWN};
        std::vector<CellPicture> list;
        const auto add = [&list](const std::string& name, bool animated, int kind, bool barOpen) {
            const auto same = [&name](const CellPicture& p) { return p.name == name; };
            // The first kind to show a name decides its size and silhouette. An image and an
            // animation of the same name count as one.
            if (!name.empty() && std::none_of(list.begin(), list.end(), same)) {
                list.push_back(PictureOf(name, animated, kind, barOpen));
            }
        };
        for (int kind = 1; kind < 256; ++kind) {
            for (const std::uint32_t state : states) {
                for (const bool gateOpen : {false, true}) {
                    // The bars show their image while open and their animation while closed.
                    for (const std::uint32_t tick : {0u, BAR_CLOSED_FROM}) {
                        // Two ticks are enough: tick 0 falls in the bars' open part and
                        // BAR_CLOSED_FROM is the first tick of the closed part.
                        const CellLook look = CellLookOf(kind, state, gateOpen, tick);
                        const bool barOpen = tick % BAR_PERIOD < BAR_CLOSED_FROM;
                        add(look.image, false, kind, barOpen);
                        if (look.animation != nullptr) add(look.animation, true, kind, barOpen);
                    }
                }
            }
        }
        return list;
    }();
    return pictures;
}

CellSilhouette CellSilhouetteOf(const std::string& name)
{
    for (const CellPicture& picture : CellPictures()) {
        if (picture.name == name) return picture.silhouette;
    }
    return {CellShape::Square, true, 0};
}
