// Where a frame can differ from the one the back buffer holds. A pixel that
// no differing step or triangle of either frame can reach goes through the
// same operations in both, so it keeps its value: only the rectangle around
// the differences needs drawing again.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "platform/d3d8/Internal.h"

namespace d3d8_internal {

namespace {

// A rectangle of target pixels, top row first; empty when right <= left or bottom <= top.
struct Area {
    LONG left = 0, top = 0, right = 0, bottom = 0;
    bool Empty() const { return right <= left || bottom <= top; }
    std::int64_t Size() const { return Empty() ? 0 : std::int64_t{right - left} * (bottom - top); }
    bool Overlaps(const Area& a) const
    {
        return left < a.right && a.left < right && top < a.bottom && a.top < bottom;
    }
    void Add(const Area& a)
    {
        if (a.Empty()) return;
        if (Empty()) {
            *this = a;
            return;
        }
        left = std::min(left, a.left);
        top = std::min(top, a.top);
        right = std::max(right, a.right);
        bottom = std::max(bottom, a.bottom);
    }
    Area Within(const Area& a) const
    {
        return Area{std::max(left, a.left), std::max(top, a.top), std::min(right, a.right), std::min(bottom, a.bottom)};
    }
};

Area Union(Area a, const Area& b)
{
    a.Add(b);
    return a;
}

// A few rectangles that do not overlap (a pixel in two of them would be
// drawn twice); rectangles that overlap become one, and past the most the
// two that cost least to join. Held in place: a frame allocates nothing.
class Areas {
public:
    static constexpr size_t MOST = Damage::MOST;
    explicit Areas(std::int64_t enough) : enough_(enough) {}
    // Past `enough` pixels the frame is as good as new: nothing more need be added.
    bool Enough() const { return total_ > enough_; }
    void Add(Area a)
    {
        if (a.Empty() || Enough()) return;
        Join(a);
        total_ = 0;
        for (size_t i = 0; i < count_; ++i) total_ += list_[i].Size();
    }
    const Area* begin() const { return list_; }
    const Area* end() const { return list_ + count_; }

private:
    void Erase(size_t i)
    {
        std::copy(list_ + i + 1, list_ + count_, list_ + i);
        --count_;
    }

    void Join(Area a)
    {
        // Whatever the new one overlaps joins it, until it overlaps none.
        for (size_t i = 0; i < count_;) {
            if (list_[i].Overlaps(a)) {
                a.Add(list_[i]);
                Erase(i);
                i = 0;
            } else {
                ++i;
            }
        }
        list_[count_++] = a;
        if (count_ <= MOST) return;
        size_t best = 0, other = 1;
        std::int64_t bestCost = -1;
        for (size_t i = 0; i < count_; ++i) {
            for (size_t j = i + 1; j < count_; ++j) {
                const std::int64_t cost = Union(list_[i], list_[j]).Size() - list_[i].Size() - list_[j].Size();
                if (bestCost < 0 || cost < bestCost) bestCost = cost, best = i, other = j;
            }
        }
        const Area joined = Union(list_[best], list_[other]);
        Erase(other);
        Erase(best);
        Join(joined);
    }

    std::int64_t enough_;
    std::int64_t total_ = 0;
    // One more than the most, while the two to join are chosen.
    Area list_[MOST + 1];
    size_t count_ = 0;
};

Area ViewportArea(const D3DVIEWPORT8& vp)
{
    return Area{static_cast<LONG>(vp.X), static_cast<LONG>(vp.Y), static_cast<LONG>(vp.X + vp.Width),
                static_cast<LONG>(vp.Y + vp.Height)};
}

// The pixels a triangle can cover, with a pixel to spare for the
// rasteriser's rounding. A vertex behind the eye (or not a number) could
// put the triangle anywhere: then the whole target.
Area TriangleArea(const GlVertex* v, UINT width, UINT height)
{
    const Area whole{0, 0, static_cast<LONG>(width), static_cast<LONG>(height)};
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    for (int i = 0; i < 3; ++i) {
        const double w = v[i].w;
        if (!(w > 0.0) || !std::isfinite(w) || !std::isfinite(v[i].x) || !std::isfinite(v[i].y)) return whole;
        // Clip space to target pixels: column (x/w + 1) * width / 2, row (y/w + 1) * height / 2.
        const double x = (v[i].x / w + 1.0) * 0.5 * width;
        const double y = (v[i].y / w + 1.0) * 0.5 * height;
        if (i == 0 || x < minX) minX = x;
        if (i == 0 || x > maxX) maxX = x;
        if (i == 0 || y < minY) minY = y;
        if (i == 0 || y > maxY) maxY = y;
    }
    const double limit = 2.0 * std::max(width, height) + 2.0;
    const auto clamp = [limit](double c) { return static_cast<LONG>(std::clamp(c, -limit, limit)); };
    return Area{clamp(std::floor(minX) - 1.0), clamp(std::floor(minY) - 1.0), clamp(std::ceil(maxX) + 1.0),
                clamp(std::ceil(maxY) + 1.0)}
        .Within(whole);
}

Area TrianglesArea(const FrameStep& step, size_t first, size_t end, UINT width, UINT height)
{
    Area area;
    for (size_t t = first; t < end; ++t) area.Add(TriangleArea(&step.vertices[t * 3], width, height));
    return area.Within(ViewportArea(step.state.viewport));
}

Area StepArea(const FrameStep& step, UINT width, UINT height)
{
    if (step.clear) return Area{step.area.left, step.area.top, step.area.right, step.area.bottom};
    return TrianglesArea(step, 0, step.vertices.size() / 3, width, height);
}

bool SameTriangle(const FrameStep& a, size_t i, const FrameStep& b, size_t j)
{
    return std::memcmp(&a.vertices[i * 3], &b.vertices[j * 3], 3 * sizeof(GlVertex)) == 0;
}

// Two steps that stand in the same place of their frames: the same clear,
// or batches drawn with the same state.
bool Correspond(const FrameStep& a, const FrameStep& b)
{
    if (a.clear != b.clear) return false;
    if (a.clear) {
        return a.colour == b.colour && a.area.left == b.area.left && a.area.top == b.area.top &&
               a.area.right == b.area.right && a.area.bottom == b.area.bottom;
    }
    return SameState(a.state, b.state);
}

// Batches with the same state: the triangles that differ. With as many
// triangles on each side, triangle by triangle (a sprite that moved);
// otherwise everything between the common start and the common end.
void AddBatchDifference(const FrameStep& a, const FrameStep& b, UINT width, UINT height, Areas* areas)
{
    const size_t na = a.vertices.size() / 3;
    const size_t nb = b.vertices.size() / 3;
    if (na == nb) {
        for (size_t t = 0; t < na && !areas->Enough(); ++t) {
            if (SameTriangle(a, t, b, t)) continue;
            areas->Add(TrianglesArea(a, t, t + 1, width, height));
            areas->Add(TrianglesArea(b, t, t + 1, width, height));
        }
        return;
    }
    size_t head = 0;
    while (head < na && head < nb && SameTriangle(a, head, b, head)) ++head;
    size_t tail = 0;
    while (tail < na - head && tail < nb - head && SameTriangle(a, na - 1 - tail, b, nb - 1 - tail)) ++tail;
    areas->Add(TrianglesArea(a, head, na - tail, width, height));
    areas->Add(TrianglesArea(b, head, nb - tail, width, height));
}

}  // namespace

RECT StepReach(const FrameStep& step, UINT width, UINT height)
{
    const Area a = StepArea(step, width, height);
    return RECT{a.left, a.top, a.right, a.bottom};
}

bool Overlap(const RECT& a, const RECT& b)
{
    return Area{a.left, a.top, a.right, a.bottom}.Overlaps(Area{b.left, b.top, b.right, b.bottom});
}

Damage FindDamage(const std::vector<FrameStep>& before, const std::vector<FrameStep>& after, UINT width, UINT height)
{
    // Steps that correspond from the start and from the end; what lies
    // between on either side differs as a whole.
    const size_t na = before.size();
    const size_t nb = after.size();
    size_t head = 0;
    while (head < na && head < nb && Correspond(before[head], after[head])) ++head;
    size_t tail = 0;
    while (tail < na - head && tail < nb - head && Correspond(before[na - 1 - tail], after[nb - 1 - tail])) ++tail;
    const std::int64_t whole = std::int64_t{width} * height;
    Areas areas(whole / 2);
    const auto paired = [&](size_t i, size_t j) {
        if (!before[i].clear) AddBatchDifference(before[i], after[j], width, height, &areas);
    };
    for (size_t i = 0; i < head && !areas.Enough(); ++i) paired(i, i);
    for (size_t t = 0; t < tail && !areas.Enough(); ++t) paired(na - 1 - t, nb - 1 - t);
    for (size_t i = head; i < na - tail && !areas.Enough(); ++i) areas.Add(StepArea(before[i], width, height));
    for (size_t j = head; j < nb - tail && !areas.Enough(); ++j) areas.Add(StepArea(after[j], width, height));
    Damage damage;
    if (areas.Enough()) {
        damage.Add(RECT{0, 0, static_cast<LONG>(width), static_cast<LONG>(height)});
        return damage;
    }
    for (const Area& a : areas) damage.Add(RECT{a.left, a.top, a.right, a.bottom});
    return damage;
}

}  // namespace d3d8_internal
