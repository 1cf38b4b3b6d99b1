#include "tools/writers/SampleData.h"

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "engine/files/PackedFile.h"
#include "engine/files/ResourceLoader.h"
#include "game/flow/GameConfig.h"
#include "game/flow/SaveData.h"
#include "game/play/WorldMapFile.h"
#include "tools/writers/CellPictures.h"
#include "tools/writers/GaugePictures.h"
#include "tools/writers/MenuPictures.h"
#include "tools/writers/Placeholder.h"
#include "tools/writers/SampleAnimations.h"
#include "tools/writers/SampleGallery.h"
#include "tools/writers/SoundWriter.h"

namespace {

// The pattern must hold exactly one int conversion, such as %02d or %02x. The result is cut at 63
// characters, which the short image names here stay well below.
std::string Format(const char* pattern, int value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof(buffer), pattern, value);
    return buffer;
}

// Sizes follow the source rectangles the game draws each image from.
std::vector<ImageSpec> ImageSpecs()
{
    std::vector<ImageSpec> specs;
    auto add = [&](const std::string& name, int w, int h, Look look = Look::Block, std::string text = {}) {
        specs.push_back({name, w, h, look, std::move(text)});
    };
    // Both ends are included, so 115 to 118 adds four images.
    auto range = [&](const char* pattern, int first, int last, int w, int h) {
        for (int k = first; k <= last; ++k) add(Format(pattern, k), w, h);
    };

    for (int k = 1; k <= 10; ++k) add(Format("rank%02d.png", k), 48, 40, Look::Glyph, std::to_string(k));
    for (int k = 0; k <= 9; ++k) add(Format("time%02d.png", k), 24, 40, Look::Glyph, std::to_string(k));
    add("time_period.png", 16, 40, Look::Glyph, ".");
    add("time_sdash.png", 16, 40, Look::Glyph, "'");
    add("time_wdash.png", 16, 40, Look::Glyph, "\"");
    for (int k = 1; k <= 8; ++k) add(Format("world%02d.png", k), 24, 40, Look::Glyph, std::to_string(k));
    add("world_all.png", 72, 40, Look::Glyph, "ALL");
    add("world_haifun.png", 24, 40, Look::Glyph, "-");
    // The code goes into the name as two lower-case hex digits: 0x21 gives x0021.png and 0x7F
    // gives x007f.png.
    for (int c = 0x21; c <= 0x7F; ++c) add(Format("x00%02x.png", c), 32, 40, Look::Glyph, NameCharacter(c));

    // Balls, debris and cells: each cell image shows its object's shape as
    // the ball meets it, the overlays the object's edge.
    for (const char* ball : {"tq0106.png", "tq0107.png", "tq0114.png"}) {
        specs.push_back({.name = ball, .width = 64, .height = 64, .look = Look::Ball, .part = BallDisc()});
    }
    range("tq%04d.png", 115, 118, 32, 32);
    for (const CellPicture& picture : CellPictures()) {
        // Animated cells get no still image here.
        if (!picture.animated) {
            specs.push_back({.name = picture.name, .width = picture.size, .height = picture.size, .look = Look::Cell,
                             .cell = picture.silhouette});
        }
    }
    // These eight, tq0385.png to tq0392.png, are outlines of a full square that is not solid.
    for (int k = 385; k <= 392; ++k) {
        specs.push_back({.name = Format("tq%04d.png", k), .width = 128, .height = 128, .look = Look::Cell,
                         .cell = {.shape = CellShape::Square, .solid = false}});
    }

    // The play screen and its HUD.
    add("tq1001.png", 64, 8, Look::Marks);
    add("tq1005.png", 256, 256);
    for (ImageSpec& spec : GaugeImageSpecs()) specs.push_back(std::move(spec));
    add("tq1024.png", 128, 32);
    add("tq1025.png", 160, 32);
    add("tq1026.png", 240, 32, Look::Digits);
    // The drum's centre: the labels behind it show through its window.
    specs.push_back({"tq1027.png", 224, 64, Look::Window, {}, {}, DRUM_WINDOW});
    range("tq%04d.png", 1028, 1030, 160, 32);
    add("tq1041.png", 800, 96);
    add("tq1042.png", 64, 64);
    add("tq1043.png", 64, 64);
    add("tq1051.png", 480, 128);
    add("tq1052.png", 640, 128);
    add("tq1053.png", 240, 128);
    add("tq1054.png", 144, 48);
    add("tq1056.png", 720, 128);
    add("tq1061.png", 224, 128, Look::Block, " ");  // the time's digits go over it
    add("tq1062.png", 96, 96, Look::Overlay);
    add("tq1063.png", 176, 32);
    add("tq1064.png", 24, 24);
    add("tq1065.png", 24, 24);
    add("tq1066.png", 180, 64);

    // Menus, records, name entry, world select and settings.
    add("tq2003.png", 240, 36);
    add("tq2019.png", 800, 88);
    add("tq2045.png", 200, 150);
    add("tq2048.png", 336, 72);
    add("tq2049.png", 336, 72);
    add("tq2050.png", 80, 40);
    add("tq2051.png", 112, 40);
    add("tq2052.png", 104, 40);
    add("tq2053.png", 96, 40);
    range("tq%04d.png", 2054, 2057, 800, 16);
    add("tq2058.png", 800, 160);
    add("tq2062.png", 800, 32);
    add("tq2087.png", 200, 150, Look::Overlay);
    for (ImageSpec& spec : MenuImageSpecs()) specs.push_back(std::move(spec));

    // Pictures: two per world and the tutorial, the endings, the thumbnails.
    for (int p = 1; p <= 11; ++p) {
        // Only pictures 1 to 9 have a thumbnail, the name ending in 03; 10 and 11 have just their
        // two full-screen pictures.
        if (p <= 9) add(Format("tq_cg%02d03.png", p), 200, 150, Look::Picture);
        add(Format("tq_cg%02d01.png", p), 800, 600, Look::Picture);
        add(Format("tq_cg%02d02.png", p), 800, 600, Look::Picture);
    }
    add("tq_cg0103b.png", 200, 150, Look::Picture);
    // The returned list lives until the loop ends, so its specs can be moved out instead of
    // copied.
    for (ImageSpec& spec : OverlayImageSpecs()) specs.push_back(std::move(spec));
    return specs;
}

struct SoundSpec {
    const char* name;
    double frequency;
    int milliseconds;
};

const SoundSpec SOUNDS[] = {
    {"A_ブロック破壊.WAV", 220.0, 250},     {"A_メニューキャンセル.WAV", 330.0, 120},
    {"A_メニュー決定.WAV", 880.0, 150},     {"A_メニュー移動.WAV", 660.0, 60},
    {"A_ルーレットはずれ.WAV", 196.0, 400}, {"A_ルーレット回転.WAV", 1046.0, 50},
    {"A_ルーレット当たり.WAV", 1318.0, 400}, {"A_加速.WAV", 523.0, 200},
    {"A_壁反射木.WAV", 392.0, 60},         {"A_壁反射石.WAV", 784.0, 60},
};

// One looping track, made from three notes given as frequencies.
struct MusicSpec {
    const char* name;
    double chord[3];
};

const MusicSpec MUSIC[] = {
    {"whitefall.ogg", {261.6, 329.6, 392.0}},     {"whitedelta.ogg", {293.7, 370.0, 440.0}},
    {"staywhite.ogg", {349.2, 440.0, 523.3}},     {"whitedilemma.ogg", {220.0, 261.6, 329.6}},
    {"whitedilemma2.ogg", {233.1, 277.2, 349.2}},
};

// The room every sample stage is built in: 2x2 walls round columns and rows 2..33.
constexpr int ROOM_FIRST = 2;
constexpr int ROOM_LAST = 32;  // anchor of the last wall block
constexpr std::uint32_t KIND_WALL = 1;
constexpr std::uint32_t KIND_WOODEN_WALL = 21;
constexpr std::uint32_t KIND_BUMPER = 36;
constexpr std::uint32_t KIND_CHECKER = 38;
constexpr std::uint32_t KIND_GOAL_GATE = 39;
// From here down the kinds fill one cell and are placed through the single lambda in BuildStage;
// those above are placed as 2x2 objects.
constexpr std::uint32_t KIND_SINGLE_WALL = 66;
constexpr std::uint32_t KIND_BREAKABLE = 71;
constexpr std::uint32_t KIND_TIME_PLUS_3 = 76;
constexpr std::uint32_t KIND_POWER = 96;
constexpr std::uint32_t KIND_BOMB_PLUS_1 = 101;
constexpr std::uint32_t KIND_LUCK = 116;

// Lays out one stage: walls, start, checkers, goal gate, then items and obstacles. The stage must
// be 0 to 3, because it indexes the checker tables directly.
void BuildStage(WorldMapBuilder& map, int stage, int world)
{
    // In C++ -1 % 2 is -1, not 0, so the tutorial gets wooden walls like the odd worlds.
    const std::uint32_t wall = world % 2 == 0 ? KIND_WALL : KIND_WOODEN_WALL;
    // Anchors step by 2 because each block covers two cells: 2, 4, up to 32, whose block ends at
    // cell 33. A corner such as (2, 32) comes up twice, at k = 2 and k = 32, with the same wall
    // kind.
    for (int k = ROOM_FIRST; k <= ROOM_LAST; k += 2) {
        map.PlaceLargeObject(stage, k, ROOM_FIRST, wall);
        map.PlaceLargeObject(stage, k, ROOM_LAST, wall);
        map.PlaceLargeObject(stage, ROOM_FIRST, k, wall);
        map.PlaceLargeObject(stage, ROOM_LAST, k, wall);
    }
    StageHeader& header = map.Block(stage).header;
    // 32 + 2 = 34, one past the last wall cell.
    header.bounds[0] = ROOM_LAST + 2;  // the used area, from the grid's corner
    header.bounds[2] = ROOM_LAST + 2;
    map.SetStart(stage, 17, 5);

    // Stage 0 falls straight through its checker into the gate, and so does
    // every stage of world 1 and of the tutorial, so that a player who only
    // accelerates clears them; the later stages of the other worlds need the
    // board tilted towards their checkers first.
    const int tilted[4][2][2] = {{{17, 12}, {0, 0}}, {{7, 20}, {0, 0}}, {{27, 20}, {0, 0}}, {{7, 14}, {27, 14}}};
    // Indexed by stage, then checker, then column and row. A {0, 0} pair is filler for stages with
    // one checker and is never placed. All real entries here share column 17 with the start and
    // the gate.
    const int straight[4][2][2] = {{{17, 12}, {0, 0}}, {{17, 16}, {0, 0}}, {{17, 9}, {0, 0}}, {{17, 10}, {17, 17}}};
    // World 0 is the one players see as world 1, so this test covers it and the tutorial.
    const auto& checkers = world <= 0 ? straight : tilted;
    // Set before the loop below, which reads it. A higher count needs more pairs in both tables.
    header.checkerCount = stage == 3 ? 2 : 1;
    for (int c = 0; c < header.checkerCount; ++c) {
        map.PlaceLargeObject(stage, checkers[stage][c][0], checkers[stage][c][1], KIND_CHECKER);
    }
    map.PlaceLargeObject(stage, 17, 26, KIND_GOAL_GATE);

    // The flag is combined with the kind in the tile value, marking the object as a single cell.
    const auto single = [&](int column, int row, std::uint32_t kind) {
        map.SetTile(stage, column, row, kind | SINGLE_CELL_OBJECT);
    };
    single(9, 8, KIND_TIME_PLUS_3);
    single(25, 8, KIND_BOMB_PLUS_1);
    // Each stage shows a different power: kinds 96 to 99 for stages 0 to 3.
    single(9, 29, KIND_POWER + static_cast<std::uint32_t>(stage));
    single(25, 29, KIND_LUCK);
    for (int k = 0; k < 3; ++k) single(12 + k, 22, KIND_BREAKABLE);
    if (stage >= 1) {
        for (int column = 20; column <= 24; ++column) single(column, 24, KIND_SINGLE_WALL);
        map.PlaceLargeObject(stage, 24, 16, KIND_BUMPER);
    }
    // The first stage shows every kind, off the ball's way down.
    if (stage == 0) PlaceEveryKind(map, stage);
}

// World 0 with "cover" gives world1_cover.png; world -1 with "stage2" gives tur_stage2.png.
std::string MapImageName(int world, const char* what)
{
    const std::string prefix = world >= 0 && world <= 7 ? "world" + std::to_string(world + 1) : "tur";
    return prefix + "_" + what + ".png";
}

}  // namespace

std::vector<SampleResource> SampleResources()
{
    std::vector<SampleResource> resources;
    for (const ImageSpec& spec : ImageSpecs()) resources.push_back({spec.name, DrawPlaceholder(spec)});
    for (const SoundSpec& sound : SOUNDS) resources.push_back({sound.name, MakeWavTone(sound.frequency, sound.milliseconds)});
    for (const MusicSpec& track : MUSIC) resources.push_back({track.name, MakeOggLoop(track.chord, 4.0)});
    for (SampleResource& animation : SampleAnimations()) resources.push_back(std::move(animation));
    return resources;
}

// Takes the same four sources in the same order as SampleResources, without drawing pictures or
// making sounds. A source added to one must be added to the other.
std::vector<std::string> SampleResourceNames()
{
    std::vector<std::string> names;
    for (const ImageSpec& spec : ImageSpecs()) names.push_back(spec.name);
    for (const SoundSpec& sound : SOUNDS) names.push_back(sound.name);
    for (const MusicSpec& track : MUSIC) names.push_back(track.name);
    for (std::string& name : SampleAnimationNames()) names.push_back(std::move(name));
    return names;
}

// The world must be at least -1, or the quarter arrangement would be looked up with a negative
// index.
WorldMapBuilder BuildSampleWorld(int world)
{
    WorldMapBuilder map;
    static const std::int32_t QUARTERS[4][4] = {{1, 2, 3, 4}, {3, 1, 4, 2}, {2, 4, 1, 3}, {4, 3, 2, 1}};
    // Adding 1 brings the tutorial to row 0. Worlds 0, 1 and 2 take rows 1, 2 and 3, world 3 is
    // back at row 0, and so on.
    const int variant = (world + 1) % 4;
    // Copies one whole row, four 32-bit numbers holding each of 1 to 4 once.
    std::memcpy(map.Header().quadrantPieces, QUARTERS[variant], sizeof(QUARTERS[variant]));

    ImageSpec cover{MapImageName(world, "cover"), 800, 600, Look::Picture, {}};
    // The cover and the backgrounds are handed to the map with their bytes, rather than listed in
    // ImageSpecs for the archive.
    map.SetImage(MAP_COVER_PICTURE, cover.name, DrawPlaceholder(cover));
    for (int s = 0; s < STAGES_PER_WORLD; ++s) {
        map.SetStageTime(s, 90.0f);
        const std::string what = "stage" + std::to_string(s + 1);
        ImageSpec background{MapImageName(world, what.c_str()), 512, 384, Look::Picture, {}};
        // Backgrounds take consecutive image slots, one per stage, counted from the first.
        map.SetImage(MAP_FIRST_BACKGROUND + s, background.name, DrawPlaceholder(background));
        BuildStage(map, s, world);
    }
    return map;
}

// Stops at the first failure and returns false with a message in error, which must not be null.
// Files written before that stay in the folder.
bool WriteSampleData(const std::string& folder, bool windowedSave, std::string* error)
{
    // A folder that cannot be created is not reported here; it shows up as the failed archive
    // write below.
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    // "data" becomes "data/" and "data/" stays as it is. An empty folder stays empty, so that the
    // paths remain relative instead of starting at the root.
    const std::string slashed = folder.empty() || folder.back() == '/' ? folder : folder + "/";

    ArchiveBuilder archive;
    for (SampleResource& resource : SampleResources()) {
        // Empty bytes mean the resource could not be made. Only the bytes are moved, leaving the
        // name for the message.
        if (resource.bytes.empty() || !archive.Add(resource.name, std::move(resource.bytes))) {
            *error = "cannot make " + resource.name;
            return false;
        }
    }
    // The writers report success as 1, so any other result counts as failure.
    if (archive.Write(slashed + RESOURCE_ARCHIVE) != 1) {
        *error = "cannot write " + slashed + RESOURCE_ARCHIVE;
        return false;
    }
    for (int world = -1; world <= 7; ++world) {
        const std::string name = WorldMapFileName(world);
        if (BuildSampleWorld(world).Write(slashed.c_str(), name) != 1) {
            *error = "cannot write " + slashed + name;
            return false;
        }
    }
    // A save already there is kept, so running this again does not wipe a player's records.
    if (windowedSave && !std::filesystem::exists(slashed + SAVE_FILE_NAME)) {
        SaveData save{};
        // The reset comes first so that it cannot overwrite the two settings below. Whatever it
        // leaves alone is zero from the initialisation.
        ResetSaveRecords(&save);
        save.settingsWord = CONFIG_DEFAULT;
        save.windowed = 1;
        if (PackedFile::Instance()->Write(slashed.c_str(), SAVE_FILE_NAME, &save, static_cast<int>(sizeof(save))) != 1) {
            *error = "cannot write " + slashed + SAVE_FILE_NAME;
            return false;
        }
    }
    return true;
}
