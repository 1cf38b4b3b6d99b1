/*
 * Draws placeholder pictures on an in-memory RGBA canvas and encodes them as PNG. Fills replace
 * pixels, while text is blended over them from the font's glyph bitmaps. Measuring and drawing
 * text share one font face, whose current size and glyph are changed by each use, so both hold
 * faceMutex throughout. ColourOfName gives a repeatable colour for a name.
 */
#include "tools/writers/ImageWriter.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

namespace {

// The face fontconfig picks for a Japanese gothic font, opened once and kept
// for the program's life; null when there is none.
FT_Face GothicFace()
{
    // call_once makes a failed search final too: later calls return null without trying again.
    static std::once_flag once;
    static FT_Library library = nullptr;
    static FT_Face face = nullptr;
    std::call_once(once, [] {
        if (!FcInit()) return;
        FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("IPAGothic"));
        // Both substitution steps have to run before FcFontMatch. The match may be another font
        // than the one named, since fontconfig returns the closest it has.
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        FcPattern* match = FcFontMatch(nullptr, pattern, &result);
        FcChar8* path = nullptr;
        if (match != nullptr && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch &&
            FT_Init_FreeType(&library) == 0 && FT_New_Face(library, reinterpret_cast<const char*>(path), 0, &face) != 0) {
            face = nullptr;
        }
        // The path belongs to match, so the pattern is released only after the face has been
        // opened.
        if (match != nullptr) FcPatternDestroy(match);
        FcPatternDestroy(pattern);
    });
    return face;
}

std::u32string DecodeUtf8(const std::string& text)
{
    std::u32string out;
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        int extra = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
        // The mask keeps the lead byte's payload bits: 0x1F, 0x0F or 0x07 for one, two or three
        // following bytes. For E3 81 82 the code goes 3, 0xC1, 0x3042.
        char32_t code = extra == 0 ? c : c & (0x3F >> extra);
        // The bound on i + k stops a sequence cut off by the end of the text from reading past it.
        for (int k = 1; k <= extra && i + k < text.size(); ++k) code = code << 6 | (text[i + k] & 0x3F);
        out.push_back(code);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

// The text's width at the face's current size.
int Advance(FT_Face face, const std::u32string& text)
{
    int width = 0;
    for (char32_t code : text) {
        // Advances are in 1/64 pixel, hence the shift. A glyph that fails to load adds no width,
        // just as DrawText skips it.
        if (FT_Load_Char(face, code, FT_LOAD_DEFAULT) == 0) width += static_cast<int>(face->glyph->advance.x >> 6);
    }
    return width;
}

// Guards the face's size and glyph slot. It is not recursive, so MeasureText and DrawText must not
// call each other, and Advance relies on its caller holding it.
std::mutex faceMutex;

}  // namespace

Canvas::Canvas(int width, int height, Rgba fill)
    : width_(width), height_(height), pixels_(static_cast<std::size_t>(width * height), fill)
{
}

// Right and bottom are exclusive: left 2 and right 5 fill columns 2, 3 and 4. Parts off the canvas
// are clipped, and alpha is overwritten with the rest.
void Canvas::FillRect(int left, int top, int right, int bottom, Rgba colour)
{
    for (int y = std::max(top, 0); y < std::min(bottom, height_); ++y)
        for (int x = std::max(left, 0); x < std::min(right, width_); ++x) pixels_[static_cast<std::size_t>(y * width_ + x)] = colour;
}

// The border grows inwards from the rectangle. The corners are filled twice, which changes nothing
// because FillRect replaces pixels.
void Canvas::Frame(int left, int top, int right, int bottom, int thickness, Rgba colour)
{
    FillRect(left, top, right, top + thickness, colour);
    FillRect(left, bottom - thickness, right, bottom, colour);
    FillRect(left, top, left + thickness, bottom, colour);
    FillRect(right - thickness, top, right, bottom, colour);
}

void Canvas::FillCircle(float cx, float cy, float radius, Rgba colour)
{
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            // Distance is measured from the pixel's centre: radius 1 about (1, 1) fills exactly
            // the four pixels that meet there.
            const float dx = static_cast<float>(x) + 0.5f - cx;
            const float dy = static_cast<float>(y) + 0.5f - cy;
            if (dx * dx + dy * dy <= radius * radius) pixels_[static_cast<std::size_t>(y * width_ + x)] = colour;
        }
    }
}

// Coverage runs from 0 to 255 and is scaled by the colour's own alpha. White at coverage 128 over
// opaque black gives 128 in each channel. Pixels off the canvas are ignored, so glyphs may overlap
// its edge.
void Canvas::Blend(int x, int y, Rgba colour, int coverage)
{
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || coverage <= 0) return;
    Rgba& p = pixels_[static_cast<std::size_t>(y * width_ + x)];
    const int a = coverage * colour.a / 255;
    auto mix = [a](int under, int over) { return static_cast<std::uint8_t>((over * a + under * (255 - a)) / 255); };
    p.r = mix(p.r, colour.r);
    p.g = mix(p.g, colour.g);
    p.b = mix(p.b, colour.b);
    p.a = static_cast<std::uint8_t>(std::min(255, p.a + a * (255 - p.a) / 255));
}

Canvas::TextBox Canvas::MeasureText(const std::string& utf8, int pixelHeight)
{
    std::lock_guard<std::mutex> lock(faceMutex);
    FT_Face face = GothicFace();
    if (face == nullptr || utf8.empty()) return {0, 0};
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelHeight));
    const FT_Size_Metrics& metrics = face->size->metrics;
    // FreeType's descender is negative below the baseline, so it is negated before being added.
    // The height depends on the font size, not on the letters in the text.
    const int height = static_cast<int>(metrics.ascender >> 6) + static_cast<int>(-metrics.descender >> 6);
    return {Advance(face, DecodeUtf8(utf8)), height};
}

void Canvas::DrawText(const std::string& utf8, float cx, float cy, int pixelHeight, int maxWidth, Rgba colour)
{
    std::lock_guard<std::mutex> lock(faceMutex);
    FT_Face face = GothicFace();
    if (face == nullptr || utf8.empty()) return;
    const std::u32string text = DecodeUtf8(utf8);
    int height = pixelHeight;
    int width = 0;
    for (;;) {  // shrink until it fits
        FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(height));
        width = Advance(face, text);
        if (width <= maxWidth || height <= 6) break;
        // Scales the height by the overshoot: 40 high and 100 wide for a maxWidth of 50 gives 20.
        // The loop measures again because advances need not scale evenly. The height falls on each
        // pass, and at 6 the text is drawn even if it is still too wide.
        height = std::max(6, height * maxWidth / std::max(width, 1));
    }
    const int ascent = static_cast<int>(face->size->metrics.ascender >> 6);
    const int descent = static_cast<int>(-face->size->metrics.descender >> 6);
    int penX = static_cast<int>(std::lround(cx - static_cast<float>(width) / 2));
    // Centres the ascent-plus-descent box on cy: with ascent 18, descent 4 and cy 50 the baseline
    // is 57 and the box spans 39 to 61.
    const int baseline = static_cast<int>(std::lround(cy + static_cast<float>(ascent - descent) / 2));
    for (char32_t code : text) {
        if (FT_Load_Char(face, code, FT_LOAD_RENDER) != 0) continue;
        const FT_GlyphSlot g = face->glyph;
        for (unsigned row = 0; row < g->bitmap.rows; ++row) {
            for (unsigned column = 0; column < g->bitmap.width; ++column) {
                // bitmap_top counts upwards from the baseline while canvas rows count downwards,
                // hence the subtraction. Rows are pitch bytes apart, which can be more than the
                // bitmap's width.
                Blend(penX + g->bitmap_left + static_cast<int>(column), baseline - g->bitmap_top + static_cast<int>(row),
                      colour, g->bitmap.buffer[row * static_cast<unsigned>(g->bitmap.pitch) + column]);
            }
        }
        penX += static_cast<int>(g->advance.x >> 6);
    }
}

std::vector<unsigned char> Canvas::Png() const
{
    std::vector<unsigned char> out;
    png_image image;
    std::memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width_);
    image.height = static_cast<png_uint_32>(height_);
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    // The first pass only asks for the size and the second writes into a buffer of that size. Row
    // stride 0 means tightly packed rows, as pixels_ holds them. A failure in either pass gives an
    // empty vector.
    if (!png_image_write_get_memory_size(image, size, 0, pixels_.data(), 0, nullptr)) return {};
    out.resize(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, pixels_.data(), 0, nullptr)) return {};
    out.resize(size);
    return out;
}

Rgba ColourOfName(const std::string& name)
{
    std::uint32_t h = 2166136261u;
    // An FNV-1a hash, with unsigned wrap-around as part of it. The result picks one of 360 hues,
    // so different names can share a colour.
    for (unsigned char c : name) h = (h ^ c) * 16777619u;
    const float hue = static_cast<float>(h % 360);
    const float s = 0.55f, v = 0.8f;
    const float c = v * s;
    const float x = c * (1 - std::fabs(std::fmod(hue / 60.0f, 2.0f) - 1));
    float r = 0, g = 0, b = 0;
    if (hue < 60) { r = c; g = x; }
    else if (hue < 120) { r = x; g = c; }
    else if (hue < 180) { g = c; b = x; }
    else if (hue < 240) { g = x; b = c; }
    else if (hue < 300) { r = x; b = c; }
    else { r = c; b = x; }
    // Adding m lifts the weakest channel from 0, so no colour gets too dark or too strong. Hue 90
    // has r 0.22, g 0.44 and b 0, which become 148, 204 and 92.
    const float m = v - c;
    auto byte = [m](float f) { return static_cast<std::uint8_t>(std::lround((f + m) * 255)); };
    return {byte(r), byte(g), byte(b), 255};
}
