/*
 * Turns menu input into a list of glyph codes, with one cursor number doing double duty: below 96
 * it is the code that deciding adds, while 96 and 97 are the buttons. Enter clears the list and
 * starts the music, Update moves the cursor and edits the list once a tick, and Draw shows that
 * state without changing it. CopyName hands the list out, padded to ten words, and gives the
 * finished name once Update has returned 1.
 */
#include "game/flow/NameEntryScreen.h"

#include <cstdio>

#include "engine/animation/AnimationLibrary.h"
#include "engine/audio/MusicManager.h"
#include "engine/audio/SoundEffects.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/TextureManager.h"
#include "engine/input/Controls.h"
#include "game/flow/MenuSounds.h"

namespace {

const char* const NAME_ENTRY_MUSIC = "staywhite.ogg";
const char* const NAME_CURSOR_ANIMATION = "TQ_ネームランキングカーソル.pg8";
constexpr std::int32_t LAST_GRID_ROW = 5;
constexpr std::int32_t BUTTON_ROW = 6;
constexpr float GLYPH_WIDTH = 32.0f;
constexpr float GLYPH_HEIGHT = 40.0f;
constexpr float NAME_LEFT = 240.0f;
constexpr float NAME_TOP = 200.0f;

// Sixteen places make a row: 0 to 95 fill rows 0 to 5, and the buttons 96 and 97 fall in row 6.
std::int32_t RowOf(std::int32_t cursor) { return cursor / NAME_GRID_COLUMNS; }

void PlaySound(const char* name) { SoundEffects::Instance()->Play(name); }

// An image drawn whole, at an alpha, into a rectangle of the screen.
void DrawWhole(const TextureEntry* image, RectF destination, float alpha)
{
    if (image == nullptr) return;
    const RectF source{0.0f, 0.0f, static_cast<float>(image->imageWidth), static_cast<float>(image->imageHeight)};
    Graphics::Instance()->sprites.DrawImage(image, &source, &destination, alpha, 0, 100, 100, nullptr);
}

void DrawPart(const char* name, RectF source, RectF destination)
{
    TextureEntry* image = TextureManager::Instance()->Get(name);
    Graphics::Instance()->sprites.DrawImage(image, &source, &destination, 1.0f, 0, 100, 100, nullptr);
}

}  // namespace

void NameEntryScreen::Enter(const std::string& backgroundName)
{
    codes.clear();
    cursor = 0;
    background = backgroundName;
    MusicManager::Instance()->Play(NAME_ENTRY_MUSIC);
}

int NameEntryScreen::Update()
{
    Controls* controls = Controls::Instance();
    ++tick;
    if (controls->MiddleButtonOrPower1KeyState() & PRESS_DOWN) {
        // There is no edge test here; the wrap further down brings the cursor back. Taken alone,
        // 90 + 16 = 106 becomes 8.
        cursor += NAME_GRID_COLUMNS;
        PlaySound(MENU_MOVE_SOUND);
    }
    const std::int32_t direction = controls->MenuDirection();
    const std::int32_t step = controls->PowerSelectStep();
    const bool down = step < 0 || controls->Power1KeyState() != 0;
    const bool up = step > 0 || controls->Power2KeyState() != 0;

    if (codes.size() < NAME_MAX_CODES) {
        if (direction != 0) {
            cursor += direction > 0 ? 1 : -1;
            PlaySound(MENU_MOVE_SOUND);
        }
        // Both rows can move in one tick.
        if (down) {
            const std::int32_t row = RowOf(cursor);
            // Down from the last grid row goes to the end button, whatever the column. On the
            // buttons it steps by one: 96 to 97, and 97 to 98, which wraps to 0.
            cursor = row == LAST_GRID_ROW ? NAME_END_BUTTON : row == BUTTON_ROW ? cursor + 1 : cursor + NAME_GRID_COLUMNS;
            PlaySound(MENU_MOVE_SOUND);
        }
        if (up) {
            const std::int32_t row = RowOf(cursor);
            // Up from the top row also lands on the end button; from there it goes to 96, then to
            // 95, back in the grid.
            cursor = row == 0 ? NAME_END_BUTTON : row == BUTTON_ROW ? cursor - 1 : cursor - NAME_GRID_COLUMNS;
            PlaySound(MENU_MOVE_SOUND);
        }
    } else {
        // A full name leaves only the two buttons to choose from.
        for (const bool moved : {direction != 0, down, up}) {
            // Each kind of input switches the button once, so two in one tick cancel out.
            if (!moved) continue;
            cursor = cursor == NAME_END_BUTTON ? NAME_DELETE_BUTTON : NAME_END_BUTTON;
            PlaySound(MENU_MOVE_SOUND);
        }
    }
    // A C++ remainder keeps the sign, hence the second step: left from 0 gives -1, which becomes
    // 97, and right from 97 gives 98, which becomes 0.
    cursor %= NAME_CURSOR_PLACES;
    if (cursor < 0) cursor += NAME_CURSOR_PLACES;

    if (controls->DecideState() & PRESS_DOWN) {
        PlaySound(MENU_DECIDE_SOUND);
        if (cursor == NAME_DELETE_BUTTON) {
            if (!codes.empty()) codes.pop_back();
        } else if (cursor == NAME_END_BUTTON) {
            MusicManager::Instance()->StopAll();
            return 1;
        } else {
            if (codes.size() < NAME_MAX_CODES) codes.push_back(cursor);
            // The tenth code sends the cursor to the end button, so deciding again finishes the
            // name.
            if (codes.size() >= NAME_MAX_CODES) cursor = NAME_END_BUTTON;
        }
    }
    if (controls->CancelState() & PRESS_DOWN) {
        // Cancel takes back the last code but does not leave the screen. Pressed in the same tick
        // as a decide that added a character, it removes that character.
        if (!codes.empty()) codes.pop_back();
        PlaySound(MENU_CANCEL_SOUND);
    }
    return 0;
}

void NameEntryScreen::Draw()
{
    TextureManager* textures = TextureManager::Instance();
    DrawWhole(textures->GetByString(background), {0.0f, 0.0f, 800.0f, 600.0f}, 0.45f);
    // The band is drawn at its own size.
    if (const TextureEntry* band = textures->Get("tq2058.png")) {
        const RectF at{0.0f, 220.0f, static_cast<float>(band->imageWidth), 220.0f + static_cast<float>(band->imageHeight)};
        DrawWhole(band, at, 0.45f);
    }
    DrawPart("tq1056.png", {0.0f, 0.0f, 720.0f, 128.0f}, {40.0f, 0.0f, 760.0f, 128.0f});
    DrawPart("tq1057.png", {0.0f, 0.0f, 640.0f, 280.0f}, {64.0f, 260.0f, 704.0f, 540.0f});

    float x = NAME_LEFT;
    for (const std::int32_t code : codes) {
        DrawNameGlyph(static_cast<std::uint32_t>(code), x, NAME_TOP, 1.0f);
        x += GLYPH_WIDTH;
    }
    // What deciding now would add.
    if (codes.size() < NAME_MAX_CODES) DrawNameGlyph(static_cast<std::uint32_t>(cursor), x, NAME_TOP, 1.0f);

    float cx = 0.0f;
    float cy = 0.0f;
    if (cursor == NAME_DELETE_BUTTON) {
        cx = 508.0f;
        cy = 520.0f;
    } else if (cursor == NAME_END_BUTTON) {
        cx = 628.0f;
        cy = 520.0f;
    } else {
        // Cells are 40 apart both ways: cursor 35 is column 3, row 2, which gives (188, 360).
        cx = 68.0f + 40.0f * static_cast<float>(cursor % NAME_GRID_COLUMNS);
        cy = 280.0f + 40.0f * static_cast<float>(RowOf(cursor));
    }
    // The offset is measured from (400, 300), the middle of the 800 x 600 screen.
    const ScreenOffset offset{cx - 400.0f, cy - 300.0f};
    AnimationLibrary::Instance()->DrawFrame(NAME_CURSOR_ANIMATION, tick, &offset, 1.0f);
}

void NameEntryScreen::CopyName(std::uint32_t out[10]) const
{
    std::size_t k = 0;
    for (; k < codes.size() && k < NAME_MAX_CODES; ++k) out[k] = static_cast<std::uint32_t>(codes[k]);
    for (; k < NAME_MAX_CODES; ++k) out[k] = 0;
}

void DrawNameGlyph(std::uint32_t code, float x, float y, float alpha)
{
    if (code < 1 || code > 95) return;
    char name[16];
    // Code 33 gives 0x41 and so "x0041.png"; the limit of 95 keeps the number at two hex digits.
    std::snprintf(name, sizeof name, "x00%02x.png", 0x20 + code);
    TextureEntry* glyph = TextureManager::Instance()->Get(name);
    const RectF source{0.0f, 0.0f, GLYPH_WIDTH, GLYPH_HEIGHT};
    const RectF destination{x, y, x + GLYPH_WIDTH, y + GLYPH_HEIGHT};
    Graphics::Instance()->sprites.DrawImage(glyph, &source, &destination, alpha, 0, 100, 100, nullptr);
}
