// Writes the seed inputs of the fuzz targets (fuzz/corpus/<target>/) with
// the game's own writers: make-fuzz-corpus <corpus folder>.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/files/FileBytes.h"
#include "engine/files/PackedFile.h"
#include "game/ball/CellKinds.h"
#include "game/flow/ReplayFile.h"
#include "game/flow/SaveData.h"
#include "tools/writers/AnimationWriter.h"
#include "tools/writers/ArchiveWriter.h"
#include "tools/writers/ImageWriter.h"
#include "tools/writers/MapWriter.h"
#include "tools/writers/SoundWriter.h"

namespace {

using Bytes = std::vector<unsigned char>;

// The whole seed goes out as a single piece. A failed write is returned as false, while a folder
// that cannot be made throws.
bool WriteSeed(const std::filesystem::path& path, const Bytes& bytes)
{
    std::filesystem::create_directories(path.parent_path());
    const FilePiece piece{bytes.data(), bytes.size()};
    return WriteFileReplacing(path.string(), &piece, 1);
}

// Goes through the game's packer, so the seed on disk is in packed form, while `data` is the plain
// content. The writer takes the folder and the file name apart and reports success as 1.
bool WritePacked(const std::filesystem::path& path, const Bytes& data)
{
    std::filesystem::create_directories(path.parent_path());
    return PackedFile::Instance()->Write(path.parent_path().c_str(), path.filename().string(), data.data(),
                                         static_cast<int>(data.size())) == 1;
}

// A reset save with a few fields set, so that the seed has values other than the defaults in the
// settings, a stage record and the ranking. The bytes are the struct's memory as it stands, so the
// seed follows any change to the layout of SaveData.
Bytes FreshSave(std::uint32_t windowed)
{
    SaveData save{};
    ResetSaveRecords(&save);
    save.settingsWord = 0x11;
    save.windowed = windowed;
    save.stageRecords[0].time = 45678;
    save.ranking[0].a = 9;
    Bytes bytes(sizeof(save));
    std::memcpy(bytes.data(), &save, sizeof(save));
    return bytes;
}

// Only the characters are copied, with no terminating zero: "PNGDATA!" gives eight bytes.
Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// The audio target's input: a kind byte, then a file (kinds 0 and 2) or
// edits of the target's own file, three bytes each (kinds 1 and 3).
Bytes Kind(unsigned char kind, const Bytes& rest)
{
    // The braces make a vector of one byte holding the kind. Parentheses would make a vector of
    // `kind` zeros.
    Bytes bytes{kind};
    bytes.insert(bytes.end(), rest.begin(), rest.end());
    return bytes;
}

// A quarter of a second of a 440 Hz tone: 11025 frames, or 22050 floats with left and right
// interleaved. The right channel is the left one inverted, so the two channels differ.
Bytes ShortOgg()
{
    std::vector<float> samples;
    for (int k = 0; k < 44100 / 4; ++k) {
        const float v = 0.4f * static_cast<float>(std::sin(k * 2.0 * 3.14159265358979 * 440.0 / 44100.0));
        samples.push_back(v);
        samples.push_back(-v);
    }
    return EncodeOgg(samples, 2, 44100);
}

// A run-length BMP (8 or 4 bits) of four colours and the coded bytes.
Bytes RunLengthBmp(int bits, std::uint32_t width, std::uint32_t height, const Bytes& data)
{
    Bytes b(54 + 16, 0);
    auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<unsigned char>(v >> (8 * i));
    };
    b[0] = 'B', b[1] = 'M';
    put32(10, 54 + 16);
    put32(14, 40);
    put32(18, width);
    put32(22, height);
    b[26] = 1;
    b[28] = static_cast<unsigned char>(bits);
    put32(30, bits == 8 ? 1 : 2);
    put32(46, 4);
    const std::uint32_t palette[4] = {0x102030, 0xFF0000, 0x00FF00, 0x0000FF};
    for (int i = 0; i < 4; ++i) put32(54 + 4 * static_cast<std::size_t>(i), palette[i]);
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

// The ball target's input: the kinds of the 8 x 8 cells round the start
// (top bit: a quarter of a 2x2 object), then ticks of seven bytes: frame
// time, aim, flags (1 accelerate, 2 burst, 4 hold), bar phase.
Bytes BallRun(const unsigned char (&cells)[64], int ticks)
{
    // The 64 cells come first, then seven bytes a tick, so 40 ticks make 64 + 280 = 344 bytes.
    Bytes bytes(std::begin(cells), std::end(cells));
    for (int k = 0; k < ticks; ++k) {
        // The ball accelerates on every tick. Tick 10 adds the burst (flags 3) and tick 25 the
        // hold (flags 5), so a run needs at least 26 ticks to use both.
        const unsigned char flags = static_cast<unsigned char>(1 | (k == 10 ? 2 : 0) | (k == 25 ? 4 : 0));
        // The fifth byte swings from -2 to 2 and back every five ticks; the cast stores -2 as 254
        // and -1 as 255.
        const unsigned char tick[7] = {34, 0, 0, 0, static_cast<unsigned char>(k % 5 - 2), flags,
                                       static_cast<unsigned char>(k)};
        bytes.insert(bytes.end(), std::begin(tick), std::end(tick));
    }
    return bytes;
}

// A tutorial-like page: an image, a sound, an intro, pictures and every
// script command.
Bytes ScriptedAnimation()
{
    AnimationBuilder animation;
    // The image and the sound are embedded first, because the layers below refer to them by the
    // table index returned here.
    const int image = animation.AddImage("page.png", Canvas(16, 8, {200, 40, 40, 255}).Png(), 4, -2);
    const int sound = animation.AddSound("tick.wav", MakeWavTone(440.0, 20));
    animation.SetText("text");
    animation.SetIntro("intro");
    for (int f = 0; f < 3; ++f) {
        AnimationFrame& frame = animation.AddPicture();
        // The picture moves 10 units and turns by 30 a frame. Only the middle frame carries the
        // pivot flag in its alpha word, so both forms of that word are in the seed.
        AnimationBuilder::Place(frame, 0, image, 10.0f * f, 0.0f, f == 1 ? ALPHA_PIVOT | 80 : 100, 30 * f);
        if (f == 2) AnimationBuilder::Place(frame, 1, sound, 0.0f, 0.0f);
    }
    animation.AddCommand(9, 0, 1);
    animation.AddCommand(1, 0, 0, "message");
    animation.AddCommand(2, 1, 5, "second");
    animation.AddCommand(10, 0, 3);
    animation.AddCommand(6, 0, 14);
    animation.AddCommand(7, 1, 0);
    animation.AddPicture();
    animation.AddCommand(8, 0, 0);
    animation.AddCommand(3, 0, 0);
    animation.AddPicture();
    return animation.Bytes();
}

Bytes PromptOverlay()
{
    OverlayBuilder overlay;
    overlay.AddImage("prompt.png");
    for (int f = 0; f < 3; ++f) {
        OverlayFrame& frame = overlay.AddFrame();
        // Source and destination are both 64 x 16, so the picture keeps its size, centred on x =
        // 0. Over the three frames the 8-bit value goes 40, 70, 100 and the 16-bit one 0, 5, 10.
        OverlayBuilder::SetLayer(frame.layers[0], "prompt.png", {0, 0, 64, 16}, {-32, 200, 32, 216},
                                 static_cast<std::uint8_t>(40 + 30 * f), static_cast<std::uint16_t>(f * 5), 1.0f);
    }
    return overlay.Bytes();
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    const std::filesystem::path root = argv[1];
    bool ok = true;

    Bytes mixed;
    for (int k = 0; k < 600; ++k) mixed.push_back(static_cast<unsigned char>(k % 7 == 0 ? k * 31 : k / 50));
    ok &= WritePacked(root / "packed_file" / "save", FreshSave(0));
    ok &= WritePacked(root / "packed_file" / "mixed", mixed);
    ok &= WritePacked(root / "packed_file" / "empty", {});

    ArchiveBuilder archive;
    archive.Add("foo.png", Text("PNGDATA!"));
    archive.Add("Bar.WAV.pr3", Bytes(40, 0));
    archive.Add("TQ_コンフィグカーソル.pg8.pr3", mixed);
    ok &= WriteSeed(root / "archive" / "three-entries", archive.Bytes());

    ok &= WritePacked(root / "save_data" / "fresh", FreshSave(0));
    ok &= WritePacked(root / "save_data" / "windowed", FreshSave(1));

    WorldMapBuilder map;
    map.SetImage(0, "cover.png", Text("cover bytes"));
    map.SetImage(2, "背景.png", Text("background"));
    map.SetImage(4, "last.png", Text("last"));
    map.Header().quadrantPieces[0] = 3;
    const Bytes full = map.Bytes();
    Bytes seed(full.begin(), full.begin() + sizeof(StageMapHeader));
    seed.insert(seed.end(), full.begin() + MAP_IMAGE_SIZES_OFFSET, full.end());
    ok &= WriteSeed(root / "world_map" / "three-images", seed);

    // A map packed whole, its header first: the gallery reads its pieces.
    map.Header().quadrantPieces[1] = 1;
    map.Header().quadrantPieces[2] = 4;
    map.Header().quadrantPieces[3] = 2;
    const Bytes withPieces = map.Bytes();
    const Bytes header(withPieces.begin(), withPieces.begin() + sizeof(StageMapHeader) + 600);
    ok &= WritePacked(root / "piece_table" / "map-head", header);

    // A replay's content: a header and some ticks of aiming, accelerating,
    // powers and a pause of the frame times.
    std::deque<ReplayFrame> frames(40);
    for (std::size_t k = 0; k < frames.size(); ++k) {
        ReplayFrame& frame = frames[k];
        frame.frameTime = k == 20 ? 1000 : 34;
        frame.input.lX = static_cast<std::int32_t>(k % 7) - 3;
        frame.input.lZ = k == 12 ? 120 : 0;
        frame.input.keys[0] = k == 5 ? 0x80 : 0;               // Z
        frame.input.keys[2] = k == 30 ? 0x80 : 0;              // C
        frame.input.keys[6] = (k > 8 && k < 18) ? 0x80 : 0;    // Down
        frame.input.buttons[1] = k == 25 ? 0x80 : 0;           // right button
    }
    const ReplayHeader replay = {12345, 0, 0, 0, 0x02000000, 0, 0, 0, 30000};
    ok &= WriteSeed(root / "replay_file" / "short-play", ReplayBytes(replay, frames));

    // Runs, a literal stretch, a skip and the end marker.
    ok &= WriteSeed(root / "image_load" / "rle8.bmp",
                    RunLengthBmp(8, 4, 3, {4, 1, 0, 0, 0, 3, 2, 3, 2, 0, 1, 1, 0, 0, 0, 2, 2, 0, 2, 3, 0, 1}));
    ok &= WriteSeed(root / "image_load" / "rle4.bmp",
                    RunLengthBmp(4, 4, 3, {4, 0x12, 0, 0, 0, 3, 0x31, 0x20, 0, 0, 0, 2, 1, 0, 2, 0x33, 0, 1}));
    // Rows 5 wide coded with their padding: a run and a literal stretch
    // reach past the row's end.
    ok &= WriteSeed(root / "image_load" / "rle8-padding.bmp",
                    RunLengthBmp(8, 5, 2, {3, 1, 5, 0, 0, 0, 0, 8, 2, 3, 2, 3, 1, 0, 0, 0, 0, 0, 0, 1}));

    const Bytes ogg = ShortOgg();
    std::vector<int> samples(400);
    for (std::size_t k = 0; k < samples.size(); ++k) samples[k] = static_cast<int>(k * 97 % 20000) - 10000;
    ok &= !ogg.empty() && WriteSeed(root / "audio_files" / "ogg-track", Kind(0, ogg));
    ok &= WriteSeed(root / "audio_files" / "ogg-edits", Kind(1, {0x00, 0x40, 0x01, 0x80, 0x00, 0x10, 0xF0}));
    ok &= WriteSeed(root / "audio_files" / "wav", Kind(2, MakeWav({22050, 2, 16, true}, samples)));
    ok &= WriteSeed(root / "audio_files" / "wav-8-bit", Kind(2, MakeWav({11025, 1, 8, false}, {0, 64, 128, 255})));
    ok &= WriteSeed(root / "audio_files" / "wav-no-frames", Kind(2, MakeWav({44100, 2, 16, false}, {})));
    // Found by this target: the chunks of a WAV file without the RIFF header,
    // the data chunk claiming about 3.3 GB.
    ok &= WriteSeed(root / "audio_files" / "wav-no-riff-header", Kind(2, WavWithoutRiffHeader()));
    ok &= WriteSeed(root / "audio_files" / "wav-edits", Kind(3, {0x00, 0x28, 0xFF, 0x10, 0x00, 0x01, 0xC0}));

    unsigned char open[64] = {};
    unsigned char busy[64] = {};
    const unsigned char around[] = {KIND_BUMPER, KIND_X_BLOCK_1, KIND_BREAKABLE, KIND_ONE_WAY_RIGHT,
                                    KIND_LUCK_BLOCK, KIND_CHECKER, 111, KIND_BLACK_HOLE};
    for (int k = 0; k < 8; ++k) {
        busy[k] = busy[56 + k] = 1;          // walls along the top and bottom
        busy[8 * k] = busy[8 * k + 7] = 1;   // and the sides
        busy[9 + k % 6] = around[k];
    }
    busy[8 * 5 + 3] = busy[8 * 5 + 4] = busy[8 * 6 + 3] = busy[8 * 6 + 4] = 0x80 | KIND_STOPPER;
    ok &= WriteSeed(root / "ball_steps" / "open-board", BallRun(open, 40));
    ok &= WriteSeed(root / "ball_steps" / "walls-and-blocks", BallRun(busy, 60));

    ok &= WriteSeed(root / "layered_animation" / "scripted", ScriptedAnimation());
    ok &= WriteSeed(root / "layered_animation" / "no-frames", AnimationBuilder().Bytes());
    ok &= WriteSeed(root / "overlay_animation" / "prompt", PromptOverlay());

    if (!ok) {
        std::fprintf(stderr, "could not write the corpus into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
