// Glyphs from FreeType, in a face that fontconfig finds. The face the game
// asks for is the system's Japanese monospace gothic; any Japanese monospace
// gothic stands in for it. Bold comes from the face or, where it has none,
// from emboldening the outlines, which leaves the advance alone so that a
// full-width character stays one cell wide.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <fontconfig/fontconfig.h>

#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <utility>

#include "platform/gdi/GlyphRasteriser.h"

// Supplies the table of font functions behind the GDI fonts. Opening a font asks fontconfig for a
// face file, scales the face so that ascent plus descent fill the requested cell, and works out
// the metrics once; rendering then loads, optionally emboldens and rasterises one glyph at a time
// into a tightly packed coverage array. Each RasterFont owns its FreeType face until CloseFont,
// while the library and the search results are shared for the whole process. Nothing here locks,
// so callers must serialise their calls, as the GDI functions do with their own lock.
struct RasterFont {
    FT_Face face = nullptr;
    bool embolden = false;
    RasterFontMetrics metrics;
};

namespace {

constexpr const char* GAME_FACE = "ＭＳ ゴシック";
// Characters a Japanese face has: hiragana a and the kanji for "kan".
constexpr FcChar32 KANA = 0x3042;
constexpr FcChar32 KANJI = 0x6F22;

FT_Library Library()
{
    // Initialised on the first call only. A failure stays null for the life of the process, and
    // OpenFont then returns null each time.
    static FT_Library library = [] {
        FT_Library l = nullptr;
        return FT_Init_FreeType(&l) == 0 ? l : nullptr;
    }();
    return library;
}

struct FaceFile {
    std::string path;
    int index = 0;
};

bool HasJapanese(FcPattern* font)
{
    FcCharSet* characters = nullptr;
    // The character set still belongs to the pattern and must not be destroyed here.
    if (FcPatternGetCharSet(font, FC_CHARSET, 0, &characters) != FcResultMatch) return false;
    // Both characters are required, since a font with kana alone would leave kanji undrawn.
    return FcCharSetHasChar(characters, KANA) && FcCharSetHasChar(characters, KANJI);
}

bool FileOf(FcPattern* font, FaceFile* out)
{
    FcChar8* file = nullptr;
    if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch) return false;
    int index = 0;
    // A pattern without an index leaves 0, the first face in the file.
    FcPatternGetInteger(font, FC_INDEX, 0, &index);
    // The string belongs to the pattern, so it is copied before SearchFace destroys the font set.
    out->path = reinterpret_cast<const char*>(file);
    out->index = index;
    return true;
}

// The best outline face for the name: the first in fontconfig's order that
// has Japanese, else the first at all.
bool SearchFace(const std::string& name, bool bold, FaceFile* out)
{
    FcPattern* pattern = FcPatternCreate();
    if (pattern == nullptr) return false;
    // The game's face is not looked up by its own name: the generic family is asked for, and the
    // language entry below steers the order towards Japanese fonts.
    const std::string family = name.empty() || name == GAME_FACE ? "monospace" : name;
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddBool(pattern, FC_OUTLINE, FcTrue);
    // Both substitutions must come before the sort, which expects a pattern completed by the
    // configuration and the defaults.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    // Trimming is off, so fonts that add no new characters stay in the list and can still be
    // chosen.
    FcFontSet* fonts = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result);
    FcPatternDestroy(pattern);
    if (fonts == nullptr) return false;
    bool found = false;
    for (int i = 0; i < fonts->nfont && !found; ++i) {
        // The outline entry in the pattern is only a preference in the sort, so each candidate is
        // tested again.
        FcBool outline = FcFalse;
        FcPatternGetBool(fonts->fonts[i], FC_OUTLINE, 0, &outline);
        if (outline == FcTrue && HasJapanese(fonts->fonts[i])) found = FileOf(fonts->fonts[i], out);
    }
    // This fallback tests neither outlines nor Japanese; OpenFont still turns away a face that
    // cannot be scaled.
    if (!found && fonts->nfont > 0) found = FileOf(fonts->fonts[0], out);
    FcFontSetDestroy(fonts);
    return found;
}

// Searched once for each name and weight.
bool FindFace(const std::string& name, bool bold, FaceFile* out)
{
    // Height is not part of the key, as one file serves every size. A failed search is not stored
    // and is repeated on the next request.
    static std::map<std::pair<std::string, bool>, FaceFile> found;
    const auto key = std::make_pair(name, bold);
    auto it = found.find(key);
    if (it == found.end()) {
        FaceFile file;
        if (!SearchFace(name, bold, &file)) return false;
        it = found.emplace(key, file).first;
    }
    *out = it->second;
    return true;
}

// Converts font design units to whole pixels: 1000 units at 24 pixels per em and 2048 units per em
// are 11.72, rounded to 12.
std::int32_t Scaled(double units, double pixelsPerEm, double unitsPerEm)
{
    return static_cast<std::int32_t>(std::lround(units * pixelsPerEm / unitsPerEm));
}

RasterFont* OpenFont(const char* faceName, std::int32_t cellHeight, std::int32_t weight)
{
    FT_Library library = Library();
    FaceFile file;
    const bool bold = weight >= 700;
    if (library == nullptr || cellHeight < 1 || !FindFace(faceName != nullptr ? faceName : "", bold, &file)) {
        return nullptr;
    }
    FT_Face face = nullptr;
    // Each font opens a face of its own because the size is set on the face; sharing one would let
    // two heights disturb each other.
    if (FT_New_Face(library, file.path.c_str(), file.index, &face) != 0) return nullptr;
    if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0) {
        FT_Done_Face(face);
        return nullptr;
    }
    // The cell (ascent + descent) is the height asked for.
    const double em = face->units_per_EM;
    // FreeType gives the descender as negative below the baseline; the sign is turned so that the
    // two add up to the cell.
    double ascender = face->ascender;
    double descender = -static_cast<double>(face->descender);
    // A face without a usable vertical extent gets a split of the em instead, which also keeps the
    // divisions below away from zero.
    if (ascender + descender <= 0) {
        ascender = em * 0.88;
        descender = em * 0.12;
    }
    // With 1000 units per em, ascender 880 and descender 320, a cell of 24 gives 24 * 1000 / 1200
    // = 20 pixels per em.
    const double pixelsPerEm = cellHeight * em / (ascender + descender);
    // The size is in 64ths of a point, and at 72 dpi a point is a pixel: 20 pixels are passed as
    // 1280.
    if (FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(std::lround(pixelsPerEm * 64)), 72, 72) != 0) {
        FT_Done_Face(face);
        return nullptr;
    }
    auto* font = new RasterFont();
    font->face = face;
    font->embolden = bold && (face->style_flags & FT_STYLE_FLAG_BOLD) == 0;
    RasterFontMetrics& m = font->metrics;
    m.ascent = static_cast<std::int32_t>(std::lround(cellHeight * ascender / (ascender + descender)));
    // Taken as the remainder, so rounding cannot break the sum: in the example above 17.6 rounds
    // to 18 and leaves 6.
    m.descent = cellHeight - m.ascent;
    m.internalLeading = cellHeight - static_cast<std::int32_t>(std::lround(pixelsPerEm));
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    m.averageWidth = os2 != nullptr && os2->xAvgCharWidth > 0 ? Scaled(os2->xAvgCharWidth, pixelsPerEm, em)
                                                               : Scaled(em / 2, pixelsPerEm, em);
    m.maxWidth = Scaled(face->max_advance_width, pixelsPerEm, em);
    return font;
}

void CloseFont(RasterFont* font)
{
    if (font == nullptr) return;
    FT_Done_Face(font->face);
    delete font;
}

void FontMetrics(const RasterFont* font, RasterFontMetrics* metrics) { *metrics = font->metrics; }

bool RenderGlyph(RasterFont* font, char32_t character, RasterGlyph* glyph)
{
    FT_Face face = font->face;
    // A character the face lacks draws the face's missing-glyph shape.
    const FT_UInt index = FT_Get_Char_Index(face, character);
    // Embedded bitmaps are skipped so that the slot holds an outline, which emboldening and
    // rendering need.
    if (FT_Load_Glyph(face, index, FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_NORMAL) != 0) return false;
    FT_GlyphSlot slot = face->glyph;
    // The unhinted advance, taken before emboldening can widen it.
    const std::int32_t advance = static_cast<std::int32_t>((slot->linearHoriAdvance + 0x8000) >> 16);
    if (font->embolden) FT_GlyphSlot_Embolden(slot);
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return false;
    const FT_Bitmap& b = slot->bitmap;
    // An empty bitmap, such as a space, passes whatever its pixel mode and becomes a blank glyph.
    if (b.pixel_mode != FT_PIXEL_MODE_GRAY && b.rows != 0) return false;

    glyph->advance = advance;
    glyph->left = slot->bitmap_left;
    glyph->top = slot->bitmap_top;
    glyph->width = static_cast<std::int32_t>(b.width);
    glyph->height = static_cast<std::int32_t>(b.rows);
    glyph->coverage.assign(static_cast<std::size_t>(b.width) * b.rows, 0);
    for (unsigned r = 0; r < b.rows; ++r) {
        // FreeType rows may be padded, and a negative pitch stores them bottom up. Copying row by
        // row drops the padding and puts the top row first.
        const unsigned char* row = b.pitch >= 0 ? b.buffer + static_cast<std::size_t>(r) * b.pitch
                                                : b.buffer + static_cast<std::size_t>(b.rows - 1 - r) * -b.pitch;
        std::memcpy(glyph->coverage.data() + static_cast<std::size_t>(r) * b.width, row, b.width);
    }
    return true;
}

}  // namespace

const GlyphRasteriser& FreeTypeRasteriser()
{
    // Font records keep a pointer to their table, so it has to outlive them all.
    static const GlyphRasteriser rasteriser{OpenFont, CloseFont, FontMetrics, RenderGlyph};
    return rasteriser;
}
