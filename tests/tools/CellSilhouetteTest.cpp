// The cells' pictures in the sample data against the shapes the ball meets
// there: a ball rolled everywhere it can go round an object never covers
// anything drawn, and where the ball can never be the picture is opaque;
// what the ball passes through is edged wherever the ball touches it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/animation/AnimationRecords.h"
#include "engine/files/Lzss.h"
#include "engine/files/ResourceLoader.h"
#include "game/ball/CellKinds.h"
#include "game/ball/CellShapes.h"
#include "game/play/CellImages.h"
#include "platform/d3dx/ImageCodec.h"
#include "platform/win32/Win32Testing.h"
#include "tests/support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;

Bytes Resource(const std::string& name)
{
    int size = 0;
    std::unique_ptr<unsigned char[]> bytes(ResourceLoader::Instance()->Load(name, &size));
    if (!bytes || size <= 0) return {};
    return Bytes(bytes.get(), bytes.get() + size);
}

// An animation's first image, the one a cell's animation shows.
Bytes FirstImageOf(const Bytes& animation)
{
    if (animation.size() < ANIMATION_RESOURCE_DATA) return {};
    AnimationResource entry;
    std::memcpy(&entry, animation.data() + ANIMATION_RESOURCE_TABLE, sizeof entry);
    if (entry.type != RESOURCE_IMAGE || entry.packedSize > animation.size() - ANIMATION_RESOURCE_DATA) return {};
    int length = 0;
    std::unique_ptr<unsigned char[]> image(UnpackLzss(animation.data() + ANIMATION_RESOURCE_DATA, entry.unpackedSize,
                                                      entry.packedSize, entry.packedSize, &length));
    if (!image) return {};
    return Bytes(image.get(), image.get() + length);
}

// Whether every picture frame shows that first image unmoved and at its own
// size (turned only when it is round), so that it stays where the object is.
::testing::AssertionResult StaysInPlace(const Bytes& animation, CellShape shape)
{
    if (animation.size() < ANIMATION_RESOURCE_DATA) return ::testing::AssertionFailure() << "too short";
    std::size_t at = ANIMATION_RESOURCE_DATA;
    for (int k = 0; k < ANIMATION_RESOURCES; ++k) {
        AnimationResource entry;
        std::memcpy(&entry, animation.data() + ANIMATION_RESOURCE_TABLE + k * sizeof entry, sizeof entry);
        if (entry.type == RESOURCE_IMAGE || entry.type == RESOURCE_SOUND) at += entry.packedSize;
        if (k == 0 && (entry.x != 0 || entry.y != 0)) return ::testing::AssertionFailure() << "the image is offset";
    }
    std::uint32_t count = 0;
    std::memcpy(&count, animation.data() + ANIMATION_FRAME_COUNT_FIELD, sizeof count);
    if (count == 0 || at > animation.size() || (animation.size() - at) / sizeof(AnimationFrame) < count) {
        return ::testing::AssertionFailure() << count << " frames claimed";
    }
    for (std::uint32_t f = 0; f < count; ++f) {
        AnimationFrame frame;
        std::memcpy(&frame, animation.data() + at + f * sizeof frame, sizeof frame);
        const AnimationLayer& layer = frame.layers[0];
        if (frame.kind != FRAME_PICTURE) continue;
        if (layer.resource != 0 || layer.x != 0.0f || layer.y != 0.0f || layer.scaleX != 100 || layer.scaleY != 100 ||
            (layer.angle % 360 != 0 && shape != CellShape::Circle)) {
            return ::testing::AssertionFailure() << "frame " << f << " moves, scales or turns the picture";
        }
    }
    return ::testing::AssertionSuccess();
}

struct Case {
    const char* what;
    int kind;
    std::uint32_t state = 0;
    bool gateOpen = false;
    std::uint32_t tick = 0;
};

// What stops the ball, and what it passes through.
const Case SOLID[] = {
    {"wall", 1},
    {"slope, lower left", 2},
    {"slope, upper left", 3},
    {"slope, upper right", 4},
    {"slope, lower right", 5},
    {"quarter pipe, lower left", 7},
    {"quarter pipe, upper left", 8},
    {"quarter pipe, upper right", 9},
    {"quarter pipe, lower right", 10},
    {"wooden quarter pipe", 27},
    {"X block", KIND_X_BLOCK_1},
    {"X block touched", KIND_X_BLOCK_2, CELL_TOUCHED},
    {"bumper", KIND_BUMPER},
    {"bumper hit", KIND_BUMPER, CELL_BUMPER_HIT},
    {"stopper", KIND_STOPPER},
    {"closed horizontal bar", 61, 0, false, BAR_CLOSED_FROM},
    {"closed vertical bar", 62, 0, false, BAR_CLOSED_FROM},
    {"one-cell wall", 66},
    {"breakable block", KIND_BREAKABLE},
    {"item block", 76},
    {"luck block", KIND_LUCK_BLOCK},
    {"pin in the centre", KIND_PIN_CENTRE},
    {"pin to the top left", KIND_PIN_CENTRE + 1},
    {"pin to the bottom right", KIND_PIN_CENTRE + 3},
};
const Case PASSED_THROUGH[] = {
    {"checker", KIND_CHECKER},
    {"checker passed", KIND_CHECKER, CELL_CHECKER_PASSED},
    {"closed goal gate", KIND_GOAL_GATE},
    {"open goal gate", KIND_GOAL_GATE, 0, true},
    {"black hole", KIND_BLACK_HOLE},
    {"white hole", KIND_WHITE_HOLE},
};

constexpr int ANCHOR = 10;   // the object's anchor cell, column and row
constexpr int MARGIN = 24;   // ball positions tried beyond the picture on each side
constexpr float SLACK = 2.0f;  // a step of the grid and half a pixel: how far the drawn edge may stray
constexpr int HOLLOW_DEPTH = 12;  // an edge drawn no deeper than this, but for the name

std::size_t Index(int x, int y, int width)
{
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
}

// A cell's picture, its object's cells and, on a grid of units aligned with
// the picture's pixels, how far a ball's centre that can roll there without
// touching the object comes to each pixel.
class Silhouette {
public:
    explicit Silhouette(const Case& c) : case_(c)
    {
        const CellShape shape = KindInfo(c.kind).shape;
        const bool single = shape == CellShape::SingleCell || shape == CellShape::Pin;
        side_ = single ? 64 : 128;
        const auto kind = static_cast<std::uint32_t>(c.kind);
        if (single) {
            cells_.push_back({kind | SINGLE_CELL_OBJECT, c.state, 0, 0, 0});
        } else {
            for (std::uint32_t quarter :
                 {0u, OBJECT_RIGHT_COLUMN, OBJECT_BOTTOM_ROW, OBJECT_RIGHT_COLUMN | OBJECT_BOTTOM_ROW}) {
                cells_.push_back({kind | quarter, c.state, 0, 0, 0});
            }
        }
        // The quad is centred on the object: its anchor cell's centre, or the
        // middle of its four.
        const float centre = static_cast<float>(CELL_UNITS * ANCHOR) + (single ? 0.0f : CELL_UNITS / 2.0f);
        first_ = centre - static_cast<float>(side_) / 2 + 0.5f;
    }

    int Side() const { return side_; }

    ::testing::AssertionResult Load()
    {
        const CellLook look = CellLookOf(case_.kind, case_.state, case_.gateOpen, case_.tick);
        const std::string name = look.image.empty() ? (look.animation ? look.animation : "") : look.image;
        if (name.empty()) return ::testing::AssertionFailure() << "no picture";
        const Bytes file = Resource(name);
        const Bytes bytes = look.image.empty() ? FirstImageOf(file) : file;
        if (look.image.empty()) {
            if (auto kept = StaysInPlace(file, KindInfo(case_.kind).shape); !kept) return kept << " in " << name;
        }
        d3dx_internal::DecodedImage image;
        if (bytes.empty() || !d3dx_internal::DecodeImage(bytes.data(), bytes.size(), &image)) {
            return ::testing::AssertionFailure() << name << " does not load";
        }
        if (image.width != static_cast<std::uint32_t>(side_) || image.height != static_cast<std::uint32_t>(side_)) {
            return ::testing::AssertionFailure() << name << " is " << image.width << " x " << image.height;
        }
        pixels_ = std::move(image.pixels);
        return ::testing::AssertionSuccess();
    }

    // Fills in how near a free ball comes to each pixel: every place a ball's
    // centre reaches from the grid's border without touching the object, and
    // the nearest of them to each pixel.
    void Roll()
    {
        const int n = side_ + 2 * MARGIN;
        std::vector<char> free(static_cast<std::size_t>(n * n), 0);
        std::vector<char> seen(free.size(), 0);
        std::deque<std::pair<int, int>> next;
        const auto visit = [&](int x, int y) {
            if (x < 0 || y < 0 || x >= n || y >= n || seen[Index(x, y, n)]) return;
            seen[Index(x, y, n)] = 1;
            next.push_back({x, y});
        };
        for (int k = 0; k < n; ++k) {
            visit(k, 0);
            visit(k, n - 1);
            visit(0, k);
            visit(n - 1, k);
        }
        while (!next.empty()) {
            const auto [gx, gy] = next.front();
            next.pop_front();
            if (Touches(Board(gx - MARGIN), Board(gy - MARGIN))) continue;
            free[Index(gx, gy, n)] = 1;
            visit(gx + 1, gy);
            visit(gx - 1, gy);
            visit(gx, gy + 1);
            visit(gx, gy - 1);
        }
        // The free region's own places are at distance 0; beyond it the
        // nearest free place is one on its rim.
        const auto isFree = [&](int x, int y) { return x >= 0 && y >= 0 && x < n && y < n && free[Index(x, y, n)]; };
        nearest_.assign(static_cast<std::size_t>(side_ * side_), 1e9f);
        const int reach = static_cast<int>(BALL_RADIUS + HOLLOW_DEPTH + 2);
        for (int gy = 0; gy < n; ++gy) {
            for (int gx = 0; gx < n; ++gx) {
                if (!isFree(gx, gy)) continue;
                const int px = gx - MARGIN;
                const int py = gy - MARGIN;
                const bool onGrid = gx > 0 && gy > 0 && gx < n - 1 && gy < n - 1;
                if (!onGrid || (isFree(gx - 1, gy) && isFree(gx + 1, gy) && isFree(gx, gy - 1) && isFree(gx, gy + 1))) {
                    if (px >= 0 && py >= 0 && px < side_ && py < side_) nearest_[Index(px, py, side_)] = 0;
                    continue;
                }
                rim_.push_back({px, py});
                for (int y = std::max(py - reach, 0); y <= std::min(py + reach, side_ - 1); ++y) {
                    for (int x = std::max(px - reach, 0); x <= std::min(px + reach, side_ - 1); ++x) {
                        float& best = nearest_[Index(x, y, side_)];
                        best = std::min(best, std::hypot(static_cast<float>(x - px), static_cast<float>(y - py)));
                    }
                }
            }
        }
    }

    bool Opaque(int x, int y) const { return (pixels_[Index(x, y, side_)] >> 24) != 0; }
    // How far the nearest free ball's centre is from the pixel's.
    float Nearest(int x, int y) const { return nearest_[Index(x, y, side_)]; }
    // The free places next to a touching one with nothing drawn where the
    // ball would touch.
    int UnseenTouches() const
    {
        const int reach = static_cast<int>(BALL_RADIUS + SLACK);
        int unseen = 0;
        for (const auto& [px, py] : rim_) {
            bool seen = false;
            for (int y = std::max(py - reach, 0); y <= std::min(py + reach, side_ - 1) && !seen; ++y) {
                for (int x = std::max(px - reach, 0); x <= std::min(px + reach, side_ - 1) && !seen; ++x) {
                    seen = Opaque(x, y) && std::hypot(static_cast<float>(x - px), static_cast<float>(y - py)) <=
                                               BALL_RADIUS + SLACK;
                }
            }
            if (!seen) ++unseen;
        }
        return unseen;
    }
    int Touches() const { return static_cast<int>(rim_.size()); }

private:
    float Board(int pixel) const { return first_ + static_cast<float>(pixel); }

    bool Touches(float x, float y) const
    {
        std::deque<Contact> contacts;
        for (const StageCell& cell : cells_) {
            const int column = ANCHOR + ((cell.kind & OBJECT_RIGHT_COLUMN) != 0 ? 1 : 0);
            const int row = ANCHOR + ((cell.kind & OBJECT_BOTTOM_ROW) != 0 ? 1 : 0);
            AppendCellContacts(cell, column, row, {x, y}, {0.0f, 0.0f}, case_.tick, &contacts);
        }
        return !contacts.empty();
    }

    Case case_;
    int side_ = 0;
    float first_ = 0;  // the board coordinate of pixel 0's centre, both ways
    std::vector<StageCell> cells_;
    std::vector<std::uint32_t> pixels_;
    std::vector<float> nearest_;
    std::vector<std::pair<int, int>> rim_;  // free places next to a touching one, in pixels
};

class CellSilhouette : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The archive the build wrote; no loose files.
        platform_testing::SetModuleFolder(std::string(VSK_SAMPLE_DATA) + "/");
        previous_ = fs::current_path();
        fs::current_path(work_.Path());
    }
    void TearDown() override
    {
        fs::current_path(previous_);
        platform_testing::SetModuleFolder("");
        ResourceLoader::DestroyInstance();
    }

private:
    TempFolder work_;
    fs::path previous_;
};

TEST_F(CellSilhouette, WhatStopsTheBallIsDrawnWhereItStopsAndNothingElse)
{
    for (const Case& c : SOLID) {
        SCOPED_TRACE(c.what);
        Silhouette picture(c);
        ASSERT_TRUE(picture.Load());
        picture.Roll();
        int overlapped = 0, missing = 0, solid = 0;
        for (int y = 0; y < picture.Side(); ++y) {
            for (int x = 0; x < picture.Side(); ++x) {
                const float d = picture.Nearest(x, y);
                if (d < BALL_RADIUS - SLACK && picture.Opaque(x, y)) ++overlapped;
                if (d > BALL_RADIUS + SLACK) {
                    ++solid;
                    if (!picture.Opaque(x, y)) ++missing;
                }
            }
        }
        EXPECT_EQ(overlapped, 0) << "pixels drawn where the ball rolls";
        EXPECT_EQ(missing, 0) << "of " << solid << " pixels the ball cannot reach left clear";
        EXPECT_GT(solid, 0);
    }
}

TEST_F(CellSilhouette, WhatTheBallPassesThroughIsEdgedWhereItTouches)
{
    for (const Case& c : PASSED_THROUGH) {
        SCOPED_TRACE(c.what);
        Silhouette picture(c);
        ASSERT_TRUE(picture.Load());
        picture.Roll();
        int overlapped = 0, hollow = 0, hollowDrawn = 0;
        for (int y = 0; y < picture.Side(); ++y) {
            for (int x = 0; x < picture.Side(); ++x) {
                const float depth = picture.Nearest(x, y) - BALL_RADIUS;
                if (depth < -SLACK && picture.Opaque(x, y)) ++overlapped;
                if (depth > HOLLOW_DEPTH) {
                    ++hollow;
                    if (picture.Opaque(x, y)) ++hollowDrawn;
                }
            }
        }
        EXPECT_EQ(overlapped, 0) << "pixels drawn outside where the ball touches";
        EXPECT_GT(picture.Touches(), 0);
        EXPECT_EQ(picture.UnseenTouches(), 0) << "of " << picture.Touches() << " places the ball touches it";
        EXPECT_LT(hollowDrawn * 4, hollow) << "the inside drawn, not only the name in it";
    }
}

}  // namespace
