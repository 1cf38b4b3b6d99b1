// A picture breaking into pieces that turn about their own axes and fly
// away from a burst centre, drawn half transparent. A picture held in one
// texture is cut into 258 triangles, one held in several tiles into 193
// rectangles. Everything is in pixels of the 800 x 600 screen.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string>

struct ShardPoint {
    float x;
    float y;
};

// p0, p1, p2.
struct ShardTriangle {
    ShardPoint p[3];
};

// Top-left, top-right, bottom-left, bottom-right.
struct ShardRectangle {
    ShardPoint p[4];
};

struct ShardVector {
    float x;
    float y;
    float z;
};

class PictureShard {
public:
    // A shard of the quarter whose top-left corner is `corner`, bursting
    // from the quarter's centre.
    void InitQuarter(const std::string& picture, const ShardPoint* points, ShardPoint corner);
    // A shard of the whole screen, bursting from its centre at 10 pixels an update.
    void InitFullScreen(const std::string& picture, const ShardPoint* points);
    void Update();
    // 1 once the centre has left the screen box.
    int IsOffScreen() const;
    void Draw() const;

    ShardVector local[4] = {};  // corners relative to the centre; a triangle uses three
    ShardVector centre = {};
    ShardVector world[4] = {};  // the corners as turned and placed
    // Triangle: (u, v) per corner, fractions of the picture. Rectangle: its
    // part of the picture, left, top, right, bottom in picture pixels.
    float texture[6] = {};
    ShardVector axis = {};
    float angle = 0.0f;  // degrees about the axis
    ShardVector velocity = {};  // pixels per update
    std::string picture;
    std::int32_t rectangle = 0;  // 1: four corners

private:
    // Corners and texture values from the points (three, or four with the
    // rectangle flag), then the axis and velocity from the burst centre.
    void Init(const std::string& name, const ShardPoint* points, ShardPoint burst, float speed);
};

class PictureShatter {
public:
    PictureShatter() = default;
    ~PictureShatter() = default;
    PictureShatter(const PictureShatter&) = delete;
    PictureShatter& operator=(const PictureShatter&) = delete;

    // Breaks the 400 x 300 part of the picture whose top-left corner is
    // (cornerX, cornerY), which is also where it lies on the screen.
    void StartQuarter(const std::string& picture, float cornerX, float cornerY);
    // Breaks the whole 800 x 600 picture.
    void StartFullScreen(const std::string& picture);
    // One update of every shard; those that have left the screen go.
    void Update();
    // Every shard, both faces showing.
    void Draw();
    void Clear() { shards.clear(); }

    std::list<std::unique_ptr<PictureShard>> shards;  // in creation order

private:
    void Start(const std::string& picture, ShardPoint corner, float width, float height, bool quarter);
};

// Cuts the triangle from p0 to the opposite edge, in proportion to the
// edges at p0: `triangle` becomes the half (P, p2, p0), `other` (P, p0, p1).
void SplitTriangle(ShardTriangle* triangle, ShardTriangle* other);
// The four quarters of a rectangle: top-left, top-right, bottom-left, bottom-right.
void SplitQuad(const ShardRectangle& rectangle, ShardRectangle (&quarters)[4]);
