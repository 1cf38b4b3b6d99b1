#include "tools/writers/MenuPictures.h"

#include <algorithm>
#include <string>

namespace {

const char* const TITLE_ITEMS[5] = {"WORLD MODE", "MARATHON", "GALLERY", "SETTINGS", "QUIT"};

// A settings item's word and the screen point its cursor is centred on.
struct SettingsItem {
    const char* word;
    int x, y;
};

constexpr int ITEM_WORD_HEIGHT = 22;
constexpr int OPTION_WORD_HEIGHT = 22;

// The item list's words from the left, each on its cursor's row, in a
// picture whose top-left corner is drawn at (left, top).
ImageSpec ItemList(const char* name, int width, int height, int left, int top, std::vector<SettingsItem> items)
{
    ImageSpec spec{name, width, height, Look::Block, " "};
    for (const SettingsItem& item : items) {
        const int from = std::max(item.x + SETTINGS_POINTER_REACH - left, 2);
        const int middle = item.y - top;
        spec.words.push_back({item.word, {from, middle - 20, width - 4, middle + 20}, ITEM_WORD_HEIGHT, true});
    }
    return spec;
}

// An option's two pictures: bright while it is the setting, dimmed otherwise.
struct OptionPair {
    int setting;  // the picture shown while it is the setting; the next number otherwise
    int width;
    const char* word;
};

const OptionPair OPTION_PAIRS[] = {
    {2065, 128, "EASY"},   {2067, 128, "NORMAL"}, {2069, 128, "HARD"}, {2071, 128, "TYPE A"},
    {2073, 128, "TYPE B"}, {2075, 128, "HIGH"},   {2077, 128, "ON"},   {2079, 128, "OFF"},
    {2083, 128, "INFINITE BOMBS"}, {2085, 176, "FAST BALL"},
};

// The name entry's grid: codes 0..95 (ASCII 0x20 + code; 0 the space, 95 a
// blank like its glyph) in 16 columns of 40 x 40 cells, the delete and end
// buttons on a seventh row, each in the middle of where its cursor's frame
// is drawn.
ImageSpec NameGrid()
{
    constexpr int CELL = 40;
    constexpr int COLUMNS = 16;
    constexpr float LEFT = 64.0f;  // where the grid is drawn
    constexpr float TOP = 260.0f;
    ImageSpec spec{"tq1057.png", 640, 280, Look::Block, " "};
    spec.colour = Rgba{40, 64, 112, 255};  // dark, for the white characters
    for (int code = 0; code < 95; ++code) {
        const int x = CELL * (code % COLUMNS);
        const int y = CELL * (code / COLUMNS);
        const std::string text = code == 0 ? "SP" : NameCharacter(0x20 + code);
        spec.words.push_back({text, {x, y, x + CELL, y + CELL}, code == 0 ? 14 : 28});
    }
    struct Button {
        const char* word;
        float x, y;  // the cursor's point on the screen
    };
    for (const Button& button : {Button{"DEL", 508.0f, 520.0f}, Button{"END", 628.0f, 520.0f}}) {
        const int x = static_cast<int>(button.x + NAME_CURSOR_SHIFT - LEFT);
        const int y = static_cast<int>(button.y - TOP);
        spec.words.push_back({button.word, {x - CELL / 2 + 2, y - CELL / 2, x + CELL / 2 - 2, y + CELL / 2}, 18});
    }
    return spec;
}

// A picture of one word, in the middle, clear of the frame.
ImageSpec OneWord(const std::string& name, int width, int height, Look look, const char* word, int wordHeight)
{
    ImageSpec spec{name, width, height, look, word};
    spec.words.push_back({word, {8, 0, width - 8, height}, wordHeight});
    return spec;
}

}  // namespace

std::string NameCharacter(int ascii)
{
    // The gothic face draws 0x5C as a yen sign: the backslash it stands for
    // is taken from the face's wide forms.
    if (ascii == 0x5C) return "＼";
    if (ascii <= 0x20 || ascii >= 0x7F) return " ";
    return std::string(1, static_cast<char>(ascii));
}

const char* TitleItemWord(int item) { return item >= 0 && item < 5 ? TITLE_ITEMS[item] : ""; }

std::vector<ImageSpec> MenuImageSpecs()
{
    std::vector<ImageSpec> specs;
    for (int item = 0; item < 5; ++item) {
        specs.push_back(OneWord(NumberedImage(2004 + item), 144, 80, Look::Block, TITLE_ITEMS[item], 28));
    }

    // The settings items on their cursors' rows: the list drawn at (56, 48),
    // the extras below it at (56, 432).
    specs.push_back(ItemList("tq2059.png", 256, 384, 56, 48,
                             {{"DIFFICULTY", 72, 72},
                              {"SECOND SETTING", 72, 120},
                              {"RESOLUTION", 144, 216},
                              {"MUSIC", 176, 264},
                              {"SOUND EFFECTS", 144, 312},
                              {"INITIALISE DATA", 40, 408}}));
    specs.push_back(ItemList("tq2060.png", 256, 48, 56, 432, {{"EXTRAS", 72, 456}}));
    for (const OptionPair& pair : OPTION_PAIRS) {
        const std::string bright = NumberedImage(pair.setting);
        const std::string dimmed = NumberedImage(pair.setting + 1);
        specs.push_back(OneWord(bright, pair.width, 48, Look::Block, pair.word, OPTION_WORD_HEIGHT));
        specs.push_back(OneWord(dimmed, pair.width, 48, Look::Dimmed, pair.word, OPTION_WORD_HEIGHT));
    }
    // Initialise data: no, or yes.
    specs.push_back(OneWord("tq2081.png", 96, 48, Look::Block, "NO", OPTION_WORD_HEIGHT));
    specs.push_back(OneWord("tq2082.png", 96, 48, Look::Block, "YES", OPTION_WORD_HEIGHT));

    specs.push_back(NameGrid());
    return specs;
}
