/*
 * Cuts a picture into shards and flies them apart until they leave the 800 x 600 screen. Start
 * replaces any shards still flying, cuts the area into triangles if the texture has exactly one
 * tile and into rectangles otherwise, and gives each piece to a PictureShard. The cut points serve
 * both as screen positions and as places in the picture, so the shards first lie where the picture
 * was. After that, each Update moves, turns and weeds out the shards, and Draw shows the rest.
 */
#include "game/effects/PictureShatter.h"

#include <cmath>
#include <deque>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/TextureManager.h"
#include "platform/d3dx/D3DX8.h"

namespace {

constexpr float DEGREES_TO_RADIANS = 0.017453292f;
// Each cut takes one triangle and puts back two, a gain of one: 2 + 256 = 258. A rectangle cut
// gains three: 1 + 3 * 64 = 193.
constexpr int TRIANGLE_CUTS = 256;  // 2 triangles become 258
constexpr int RECTANGLE_CUTS = 64;  // 1 rectangle becomes 193
constexpr float QUARTER_WIDTH = 400.0f;
constexpr float QUARTER_HEIGHT = 300.0f;
constexpr float FULL_SCREEN_SPEED = 10.0f;
constexpr float ALPHA = 0.5f;

float Distance(ShardPoint a, ShardPoint b) { return std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y)); }

// Start and Init both choose the shape by this test and must agree, since a triangle brings three
// points and a rectangle four. A texture with no tiles counts as rectangles.
bool OneTile(const TextureEntry& image) { return image.tiles.size() == 1; }

// The shards' motion lives in D3DX vectors for the transforms.
D3DXVECTOR3 Vec(ShardVector v) { return {v.x, v.y, v.z}; }
ShardVector Shard(D3DXVECTOR3 v) { return {v.x, v.y, v.z}; }

}  // namespace

// Cuts from p0 to a point on the opposite side, placed by the lengths of the two sides meeting at
// p0. For (400, 0), (400, 300), (0, 0) the lengths are 300 and 400, t is 4/7 and the cut ends near
// (171.4, 128.6). That point becomes p[0] of both halves, so the next cut starts from it. The
// input triangle is overwritten with the first half, hence the copies. p0 must differ from at
// least one other corner, or a + b is zero.
void SplitTriangle(ShardTriangle* triangle, ShardTriangle* other)
{
    const ShardPoint p0 = triangle->p[0];
    const ShardPoint p1 = triangle->p[1];
    const ShardPoint p2 = triangle->p[2];
    const float a = Distance(p0, p1);
    const float b = Distance(p0, p2);
    const float t = b / (a + b);
    const ShardPoint p{p1.x + t * (p2.x - p1.x), p1.y + t * (p2.y - p1.y)};
    *triangle = ShardTriangle{{p, p2, p0}};
    *other = ShardTriangle{{p, p0, p1}};
}

// Corners run top left, top right, bottom left, bottom right, an order Init relies on. The sides
// must be parallel to the axes; the fourth corner is not read.
void SplitQuad(const ShardRectangle& r, ShardRectangle (&quarters)[4])
{
    const ShardPoint tl = r.p[0];
    const ShardPoint tr = r.p[1];
    const ShardPoint bl = r.p[2];
    const float mx = (tl.x + tr.x) / 2.0f;
    const float my = (tl.y + bl.y) / 2.0f;
    auto box = [](float left, float top, float right, float bottom) {
        return ShardRectangle{{{left, top}, {right, top}, {left, bottom}, {right, bottom}}};
    };
    quarters[0] = box(tl.x, tl.y, mx, my);
    quarters[1] = box(mx, tl.y, tr.x, my);
    quarters[2] = box(tl.x, my, mx, bl.y);
    quarters[3] = box(mx, my, tr.x, bl.y);
}

void PictureShard::Init(const std::string& name, const ShardPoint* points, ShardPoint burst, float speed)
{
    picture = name;
    const TextureEntry* image = TextureManager::Instance()->GetByString(picture);
    // A null image counts as a rectangle, so the triangle branch may use image without a test.
    rectangle = image != nullptr && OneTile(*image) ? 0 : 1;
    const int corners = rectangle != 0 ? 4 : 3;
    if (rectangle == 0) {
        centre = {(points[0].x + points[1].x + points[2].x) / 3.0f, (points[0].y + points[1].y + points[2].y) / 3.0f,
                  0.0f};
        // The extent texture coordinates 0..1 span.
        const auto w = static_cast<float>(image->tiles[0].width);
        const auto h = static_cast<float>(image->tiles[0].height);
        // Triangles keep texture coordinates as fractions of the tile: x = 128 on a tile 512 wide
        // gives 0.25.
        for (int i = 0; i < 3; ++i) {
            texture[2 * i] = points[i].x / w;
            texture[2 * i + 1] = points[i].y / h;
        }
    } else {
        centre = {(points[0].x + points[1].x) * 0.5f, (points[0].y + points[2].y) * 0.5f, 0.0f};
        // Rectangles keep their left, top, right and bottom edges in pixels instead, in the first
        // four entries.
        texture[0] = points[0].x;
        texture[1] = points[0].y;
        texture[2] = points[1].x;
        texture[3] = points[2].y;
    }
    // Corners are held relative to the centre, so that Update can turn the shard about itself and
    // then move it.
    for (int i = 0; i < corners; ++i) {
        local[i] = {points[i].x - centre.x, points[i].y - centre.y, 0.0f};
        world[i] = {local[i].x + centre.x, local[i].y + centre.y, 0.0f};
    }

    // Away from the burst centre, turning about an axis that depends on the
    // shard's offset and on where the burst is.
    const D3DXVECTOR3 d{(world[0].x + world[1].x + world[2].x) / 3.0f - burst.x,
                        (world[0].y + world[1].y + world[2].y) / 3.0f - burst.y, 0.0f};
    D3DXMATRIX turn;
    D3DXMatrixRotationYawPitchRoll(&turn, burst.y * DEGREES_TO_RADIANS, burst.x * DEGREES_TO_RADIANS,
                                   90.0f * DEGREES_TO_RADIANS);
    D3DXVECTOR3 a;
    D3DXVec3TransformCoord(&a, &d, &turn);
    axis = Shard(a);
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    // Without a fixed speed, shards farther out fly faster. An offset of (30, 40) has length 50,
    // so the speed is 51 and the velocity (30.6, 40.8); with a fixed speed of 10 it is (6, 8).
    const float magnitude = speed > 0.0f ? speed : length + 1.0f;
    // A shard exactly on the burst centre has no direction, and dividing by its length would fail,
    // so it stays still.
    velocity = length == 0.0f ? ShardVector{} : ShardVector{d.x / length * magnitude, d.y / length * magnitude, 0.0f};
    angle = 1.0f;
}

void PictureShard::InitQuarter(const std::string& name, const ShardPoint* points, ShardPoint corner)
{
    // The burst is the middle of the 400 x 300 quarter; speed 0 selects the speed that grows with
    // distance.
    Init(name, points, {corner.x + 200.0f, corner.y + 150.0f}, 0.0f);
}

void PictureShard::InitFullScreen(const std::string& name, const ShardPoint* points)
{
    Init(name, points, {400.0f, 300.0f}, FULL_SCREEN_SPEED);
}

void PictureShard::Update()
{
    D3DXMATRIX turn;
    const D3DXVECTOR3 a = Vec(axis);
    const bool turns = a.x != 0.0f || a.y != 0.0f || a.z != 0.0f;  // a shard on the burst centre does not
    if (turns) D3DXMatrixRotationAxis(&turn, &a, angle * DEGREES_TO_RADIANS);
    centre = {centre.x + velocity.x, centre.y + velocity.y, centre.z + velocity.z};
    const int corners = rectangle != 0 ? 4 : 3;
    // Every update turns the untouched local corners by the whole angle so far, 1 degree, then 4,
    // then 7, so rounding errors do not pile up in the shape.
    for (int i = 0; i < corners; ++i) {
        D3DXVECTOR3 w = Vec(local[i]);
        // The matrix is filled only when there is an axis, so it must not be used otherwise.
        if (turns) {
            const D3DXVECTOR3 v = w;
            D3DXVec3TransformCoord(&w, &v, &turn);
        }
        world[i] = {w.x + centre.x, w.y + centre.y, w.z + centre.z};
    }
    angle += 3.0f;
}

int PictureShard::IsOffScreen() const
{
    // Only the centre is tested, so a shard goes while part of it may still be in view. Init
    // leaves z at 0 for both centre and velocity, so in practice x and y decide.
    const bool out = centre.x < 0.0f || centre.x > 800.0f || centre.y < 0.0f || centre.y > 600.0f || centre.z > 0.0f ||
                     centre.z < -800.0f;
    return out ? 1 : 0;
}

void PictureShard::Draw() const
{
    const TextureEntry* image = TextureManager::Instance()->GetByString(picture);
    if (image == nullptr) return;
    float vertices[9];
    // Three corners are passed for either shape; a rectangle's fourth is not read here.
    for (int i = 0; i < 3; ++i) {
        vertices[3 * i] = world[i].x;
        vertices[3 * i + 1] = world[i].y;
        vertices[3 * i + 2] = world[i].z;
    }
    Graphics::Instance()->sprites.DrawTriangle(image, texture, vertices, ALPHA);
}

void PictureShatter::StartQuarter(const std::string& picture, float cornerX, float cornerY)
{
    Start(picture, {cornerX, cornerY}, QUARTER_WIDTH, QUARTER_HEIGHT, true);
}

void PictureShatter::StartFullScreen(const std::string& picture)
{
    Start(picture, {0.0f, 0.0f}, 2.0f * QUARTER_WIDTH, 2.0f * QUARTER_HEIGHT, false);
}

void PictureShatter::Start(const std::string& picture, ShardPoint corner, float width, float height, bool quarter)
{
    const TextureEntry* image = TextureManager::Instance()->GetByString(picture);
    // Cleared before the null test, so an unknown picture leaves no shards rather than the old
    // ones.
    shards.clear();
    if (image == nullptr) return;
    const float x = corner.x;
    const float y = corner.y;
    auto add = [&](const ShardPoint* points) {
        auto shard = std::make_unique<PictureShard>();
        if (quarter) shard->InitQuarter(picture, points, corner);
        else shard->InitFullScreen(picture, points);
        shards.push_back(std::move(shard));
    };
    if (OneTile(*image)) {
        // Cut breadth-first, each new half going to the back of the queue.
        std::deque<ShardTriangle> queue{ShardTriangle{{{x + width, y}, {x + width, y + height}, {x, y}}},
                                        ShardTriangle{{{x, y + height}, {x, y}, {x + width, y + height}}}};
        // The first 254 cuts turn 2 triangles into 256 of the same generation; the last two split
        // the front pair once more.
        for (int k = 0; k < TRIANGLE_CUTS; ++k) {
            ShardTriangle a = queue.front();
            queue.pop_front();
            ShardTriangle b{};
            SplitTriangle(&a, &b);
            queue.push_back(a);
            queue.push_back(b);
        }
        for (const ShardTriangle& t : queue) add(t.p);
        return;
    }
    std::deque<ShardRectangle> queue{ShardRectangle{{{x, y}, {x + width, y}, {x, y + height}, {x + width, y + height}}}};
    // For a quarter, 21 cuts give 64 pieces of 50 x 37.5. The other 43 cuts leave 21 of those and
    // make 172 of 25 x 18.75.
    for (int k = 0; k < RECTANGLE_CUTS; ++k) {
        const ShardRectangle r = queue.front();
        queue.pop_front();
        ShardRectangle quarters[4];
        SplitQuad(r, quarters);
        for (const ShardRectangle& q : quarters) queue.push_back(q);
    }
    for (const ShardRectangle& r : queue) add(r.p);
}

void PictureShatter::Update()
{
    for (auto it = shards.begin(); it != shards.end();) {
        (*it)->Update();
        if ((*it)->IsOffScreen() != 0) it = shards.erase(it);
        else ++it;
    }
}

void PictureShatter::Draw()
{
    // Turning shards show either face.
    if (g_device != nullptr) g_device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    for (const auto& shard : shards) shard->Draw();
    // Set to a fixed value, not to whatever was in force before Draw.
    if (g_device != nullptr) g_device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
}
