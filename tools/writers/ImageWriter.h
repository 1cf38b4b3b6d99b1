// Placeholder images: an RGBA canvas with flat fills, borders and text,
// encoded as PNG.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Rgba {
    std::uint8_t r, g, b, a;
};

class Canvas {
public:
    Canvas(int width, int height, Rgba fill);

    int Width() const { return width_; }
    int Height() const { return height_; }
    Rgba At(int x, int y) const { return pixels_[static_cast<std::size_t>(y * width_ + x)]; }

    void FillRect(int left, int top, int right, int bottom, Rgba colour);
    void Frame(int left, int top, int right, int bottom, int thickness, Rgba colour);
    void FillCircle(float cx, float cy, float radius, Rgba colour);
    // UTF-8 text in a gothic face, pixelHeight tall, its box centred on
    // (cx, cy) and shrunk to fit maxWidth. Nothing is drawn when no font is
    // installed: the fill colours still tell the images apart.
    void DrawText(const std::string& utf8, float cx, float cy, int pixelHeight, int maxWidth, Rgba colour);
    // The box DrawText gives the text at that height before any shrinking:
    // its advance and its ascent plus descent; 0 x 0 without a font.
    struct TextBox {
        int width, height;
    };
    static TextBox MeasureText(const std::string& utf8, int pixelHeight);

    std::vector<unsigned char> Png() const;

private:
    void Blend(int x, int y, Rgba colour, int coverage);

    int width_;
    int height_;
    std::vector<Rgba> pixels_;
};

// A colour of its own for every name (a hash on the hue circle).
Rgba ColourOfName(const std::string& name);
