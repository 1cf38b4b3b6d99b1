// Writes the seed inputs of the fuzz targets (fuzz/corpus/<target>/) with
// the game's own writers: make-fuzz-corpus <corpus folder>.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/files/FileBytes.h"
#include "engine/files/PackedFile.h"
#include "game/flow/ReplayFile.h"
#include "game/flow/SaveData.h"
#include "tools/writers/AnimationWriter.h"
#include "tools/writers/ArchiveWriter.h"
#include "tools/writers/ImageWriter.h"
#include "tools/writers/MapWriter.h"
#include "tools/writers/SoundWriter.h"

namespace {

using Bytes = std::vector<unsigned char>;

bool WriteSeed(const std::filesystem::path& path, const Bytes& bytes)
{
    std::filesystem::create_directories(path.parent_path());
    const FilePiece piece{bytes.data(), bytes.size()};
    return WriteFileReplacing(path.string(), &piece, 1);
}

bool WritePacked(const std::filesystem::path& path, const Bytes& data)
{
    std::filesystem::create_directories(path.parent_path());
    return PackedFile::Instance()->Write(path.parent_path().c_str(), path.filename().string(), data.data(),
                                         static_cast<int>(data.size())) == 1;
}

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

Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// A tutorial-like page: an image, a sound, an intro, pictures and every
// script command.
Bytes ScriptedAnimation()
{
    AnimationBuilder animation;
    const int image = animation.AddImage("page.png", Canvas(16, 8, {200, 40, 40, 255}).Png(), 4, -2);
    const int sound = animation.AddSound("tick.wav", MakeWavTone(440.0, 20));
    animation.SetText("text");
    animation.SetIntro("intro");
    for (int f = 0; f < 3; ++f) {
        AnimationFrame& frame = animation.AddPicture();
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

    ok &= WriteSeed(root / "layered_animation" / "scripted", ScriptedAnimation());
    ok &= WriteSeed(root / "layered_animation" / "no-frames", AnimationBuilder().Bytes());
    ok &= WriteSeed(root / "overlay_animation" / "prompt", PromptOverlay());

    if (!ok) {
        std::fprintf(stderr, "could not write the corpus into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
