// Reading .pg8 files laid out by hand: the resource walk, files cut short or
// lying about their sizes, the opacity mask, unterminated names and texts,
// and the references an animation takes and gives back.
#include "tests/engine/animation/AnimationFixture.h"

#include <string>

#include "platform/cp932/Cp932.h"
#include "tests/support/AnimationFiles.h"
#include "tests/support/Bytes.h"

namespace {

// A literal-only LZSS stream: a flag byte for every eight bytes, all literals.
Bytes LiteralLzss(const Bytes& plain)
{
    // The flag byte has one set bit for each literal after it, so a short last group sets just the
    // low bits. Ten bytes become twelve: 0xFF and eight literals, then 0x03 and two. Empty input
    // gives an empty stream.
    Bytes out;
    for (std::size_t at = 0; at < plain.size(); at += 8) {
        const std::size_t n = std::min<std::size_t>(8, plain.size() - at);
        out.push_back(static_cast<unsigned char>((1u << n) - 1));
        out.insert(out.end(), plain.begin() + static_cast<std::ptrdiff_t>(at),
                   plain.begin() + static_cast<std::ptrdiff_t>(at + n));
    }
    return out;
}

// A .pg8 file field by field.
class Pg8File {
public:
    // The header and the resource table start as zeros. Entries no test fills in therefore have
    // type 0 and empty names, and short names and texts are terminated without a byte being
    // written for it.
    Pg8File() : bytes_(ANIMATION_RESOURCE_DATA, 0) {}

    // Table entry k; `data` (packed as literals) goes to the resource data in call order.
    void Entry(int k, std::int32_t type, const std::string& rawName, const Bytes& plain, std::int32_t x = 0,
               std::int32_t y = 0)
    {
        // Both sizes in the table are the true ones here. The data is appended without regard to
        // k, so entries have to be added in rising k for the data to lie in table order.
        const Bytes packed = LiteralLzss(plain);
        EntryRaw(k, type, rawName, static_cast<std::uint32_t>(plain.size()),
                 static_cast<std::uint32_t>(packed.size()), x, y);
        data_.insert(data_.end(), packed.begin(), packed.end());
    }
    // An entry with whatever sizes are given and no data.
    void EntryRaw(int k, std::int32_t type, const std::string& rawName, std::uint32_t unpacked, std::uint32_t packed,
                  std::int32_t x = 0, std::int32_t y = 0)
    {
        // Offsets inside an entry: type at 0, 264 name bytes at 4, then the unpacked size at 268,
        // the packed size at 272, x at 276 and y at 280.
        const std::size_t at = ANIMATION_RESOURCE_TABLE + static_cast<std::size_t>(k) * sizeof(AnimationResource);
        PutU32(bytes_, at, static_cast<std::uint32_t>(type));
        // No terminator is added: a name of 264 bytes fills the field to its end, which is how the
        // unterminated case is made. The cap keeps a longer one out of the sizes behind it.
        std::memcpy(bytes_.data() + at + 4, rawName.data(), std::min<std::size_t>(rawName.size(), 264));
        PutU32(bytes_, at + 268, unpacked);
        PutU32(bytes_, at + 272, packed);
        // The cast keeps the bit pattern, so a y of -5 is stored as 0xFFFFFFFB and reads back as
        // -5.
        PutU32(bytes_, at + 276, static_cast<std::uint32_t>(x));
        PutU32(bytes_, at + 280, static_cast<std::uint32_t>(y));
    }
    void Text(std::size_t field, const std::string& raw)
    {
        std::memcpy(bytes_.data() + field, raw.data(), std::min<std::size_t>(raw.size(), ANIMATION_TEXT_SIZE));
    }
    AnimationFrame& Frame()
    {
        // The reference returned points into the vector, and the next call may move the frames.
        // Finish with one frame before asking for another.
        frames_.push_back(AnimationFrame{});
        frames_.back().kind = FRAME_PICTURE;
        // A zeroed layer would point at resource 0, which the tests fill. The last table entry
        // stays unused, so these layers show nothing.
        for (AnimationLayer& layer : frames_.back().layers) layer.resource = ANIMATION_RESOURCES - 1;  // empty
        return frames_.back();
    }
    // The file with the frame count field given (by default the frames there are).
    Bytes Build(std::int64_t frameCountField = -1) const
    {
        // Works on a copy, so one Pg8File can be built more than once. The parts follow in file
        // order: header and table, packed resource data, frames.
        Bytes out = bytes_;
        // The parameter is 64 bits wide so that -1 can mean the real count while 0xFFFFFFFF can
        // still be asked for as a count.
        PutU32(out, ANIMATION_FRAME_COUNT_FIELD,
               static_cast<std::uint32_t>(frameCountField < 0 ? frames_.size() : frameCountField));
        out.insert(out.end(), data_.begin(), data_.end());
        // Frames are written as they lie in memory, so the file's frame layout is that of
        // AnimationFrame itself.
        const auto* f = reinterpret_cast<const unsigned char*>(frames_.data());
        out.insert(out.end(), f, f + frames_.size() * sizeof(AnimationFrame));
        return out;
    }

private:
    Bytes bytes_;
    Bytes data_;
    std::vector<AnimationFrame> frames_;
};

class AnimationFile : public AnimationFixture {};

// Entry 1 has type 0 but claims 999 bytes. Were the walk to step over them, the sound and
// second.png would be read from the wrong place; the differing image widths, 4 and 8, show that
// each name got its own picture.
TEST_F(AnimationFile, ResourcesFollowEachOtherAndEmptyEntriesHaveNoData)
{
    Pg8File file;
    file.Entry(0, RESOURCE_IMAGE, "first.png", Png(4, 2), 10, -5);
    file.EntryRaw(1, 0, "nothing", 999, 999);  // its sizes are not data
    file.Entry(2, RESOURCE_SOUND, "beep.wav", Beep());
    file.Entry(3, RESOURCE_IMAGE, "second.png", Png(8, 6));
    file.Text(ANIMATION_TEXT_FIELD, "kept");
    file.Text(ANIMATION_INTRO_FIELD, "intro");
    file.Frame().layers[0] = {3, 1.5f, 2.0f, 100, 100, 0, 45, 100};
    // This call appends a second frame and turns it into a command, which makes the count 2.
    file.Frame().kind = 2;

    LayeredAnimation animation;
    LoadInto(animation, file.Build());
    ASSERT_EQ(animation.frameCount, 2);
    EXPECT_EQ(animation.frames[0].layers[0].angle, 45);
    EXPECT_EQ(animation.frames[1].kind, 2);
    EXPECT_STREQ(animation.text, "kept");
    EXPECT_STREQ(animation.introText, "intro");
    EXPECT_EQ(animation.resources[0].x, 10);
    EXPECT_EQ(animation.resources[0].y, -5);
    const TextureEntry* first = cache->Find("first.png");
    const TextureEntry* second = cache->Find("second.png");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->imageWidth, 4);
    EXPECT_EQ(second->imageWidth, 8);
    EXPECT_EQ(second->imageHeight, 6);
    EXPECT_EQ(second->purgeClass, 2);
    EXPECT_EQ(SoundEffects::Instance()->ReferenceCount("beep.wav"), 1);
    EXPECT_EQ(animation.currentFrame, 0);
    EXPECT_EQ(animation.introPending, 1);

    // The animation was the sole holder, so giving its references back takes both images out of
    // the cache and the sound's count to 0.
    animation.ReleaseResources();
    EXPECT_EQ(cache->Find("first.png"), nullptr);
    EXPECT_EQ(cache->Find("second.png"), nullptr);
    EXPECT_EQ(SoundEffects::Instance()->ReferenceCount("beep.wav"), 0);
}

// Every case alters one whole file with two images and three frames. Resources and frames in front
// of the damage must be taken, and what was taken must be given back when the animation goes.
TEST_F(AnimationFile, DamagedFilesAreReadOnlyAsFarAsTheyGo)
{
    // Another owner holds "second.png": what the animation does not take it
    // must not give back.
    ASSERT_EQ(cache->CreateBlank("second.png", 16, 16, 0, 0), 1);
    Pg8File base;
    base.Entry(0, RESOURCE_IMAGE, "first.png", Png(4, 2));
    base.Entry(1, RESOURCE_IMAGE, "second.png", Png(8, 6));
    for (int f = 0; f < 3; ++f) base.Frame();
    const Bytes whole = base.Build();
    // The offsets are found by packing the same images again, so they match what Build laid out:
    // first image, second image, frames.
    const std::size_t firstEnd = ANIMATION_RESOURCE_DATA + LiteralLzss(Png(4, 2)).size();
    const std::size_t framesStart = firstEnd + LiteralLzss(Png(8, 6)).size();

    // The two flags say whether the animation adds its own reference to that image, and frames is
    // the count it should end up with.
    struct Case {
        const char* name;
        Bytes bytes;
        bool firstTaken;
        bool secondTaken;
        std::int32_t frames;
    };
    auto cut = [&](std::size_t size) { return Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size)); };
    auto withCount = [&](std::uint32_t count) {
        Bytes b = whole;
        PutU32(b, ANIMATION_FRAME_COUNT_FIELD, count);
        return b;
    };
    // Patches the packed size, the field that tells where the next entry's data begins.
    auto withPacked = [&](int k, std::uint32_t packed) {
        Bytes b = whole;
        PutU32(b, ANIMATION_RESOURCE_TABLE + k * sizeof(AnimationResource) + 272, packed);
        return b;
    };
    // Patches the unpacked size alone; the data can still be stepped over by its packed size.
    auto withUnpacked = [&](int k, std::uint32_t unpacked) {
        Bytes b = whole;
        PutU32(b, ANIMATION_RESOURCE_TABLE + k * sizeof(AnimationResource) + 268, unpacked);
        return b;
    };
    // A bad packed size loses the place of all that follows, so neither image nor any frame is
    // read. An impossible unpacked size costs just its own image. The cut 100 bytes into the third
    // frame leaves two whole ones, and a count of 0xFFFFFFFF is held to the three present.
    const std::vector<Case> cases = {
        {"whole", whole, true, true, 3},
        {"shorter than its table", cut(ANIMATION_RESOURCE_DATA - 1), false, false, 0},
        {"table only", cut(ANIMATION_RESOURCE_DATA), false, false, 0},
        {"cut inside the second image", cut(firstEnd + 10), true, false, 0},
        {"cut inside the frames", cut(framesStart + 2 * sizeof(AnimationFrame) + 100), true, true, 2},
        {"more frames claimed than there are", withCount(0xFFFFFFFFu), true, true, 3},
        {"no frames claimed", withCount(0), true, true, 0},
        {"packed size past the end", withPacked(0, 0xFFFFFFFFu), false, false, 0},
        // Whole, but it claims more than it decodes to: the picture and zeros,
        // which still make the picture; the walk goes on.
        {"unpacked size beyond its stream", withUnpacked(0, static_cast<std::uint32_t>(Png(4, 2).size() * 20)), true,
         true, 3},
        {"unpacked size beyond any image", withUnpacked(0, 0xFFFFFFFFu), false, true, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            LayeredAnimation animation;
            LoadInto(animation, c.bytes);
            EXPECT_EQ(animation.frameCount, c.frames);
            EXPECT_EQ(References("first.png"), c.firstTaken ? 1 : 0);
            // The other owner's reference is always in the count, so 2 means the animation took
            // the image and 1 that it did not.
            EXPECT_EQ(References("second.png"), c.secondTaken ? 2 : 1);
            // Index 5 is past the end in every case: it is held to the last frame, or gives a
            // zeroed frame of kind 0 when there are none.
            EXPECT_EQ(animation.GetFrame(5)->kind, c.frames > 0 ? FRAME_PICTURE : 0);
        }
        // Checked after the inner block, because it is the animation's destructor that gives the
        // references back.
        EXPECT_EQ(References("first.png"), 0);
        EXPECT_EQ(References("second.png"), 1) << "the other owner keeps its image";
    }
}

// The results are those of an AND with 0x80000064. 150 is 0x96, and 0x96 & 0x64 is 4, where a
// clamp would give 100; 101 is 0x65 and loses its lowest bit.
TEST_F(AnimationFile, OpacityWordsAreMaskedNotClamped)
{
    const std::pair<std::uint32_t, std::uint32_t> words[] = {
        {0, 0},
        {100, 100},
        {101, 100},
        {150, 4},
        {0xFFFFFFFFu, 0x80000064u},
        {0x80000064u, 0x80000064u},
        {0x80000032u, 0x80000020u},  // the flag with 50 gives the flag with 32
        {0x80000050u, 0x80000040u},  // the flag with 80 gives the flag with 64
    };
    Pg8File file;
    AnimationFrame& frame = file.Frame();
    // One word per layer, so a single load checks the whole table.
    for (std::size_t k = 0; k < std::size(words); ++k) frame.layers[k].alpha = words[k].first;
    LayeredAnimation animation;
    LoadInto(animation, file.Build());
    ASSERT_EQ(animation.frameCount, 1);
    for (std::size_t k = 0; k < std::size(words); ++k) {
        EXPECT_EQ(animation.frames[0].layers[k].alpha, words[k].second) << std::hex << words[k].first;
    }
}

TEST_F(AnimationFile, NamesAndTextsEndAtTheirFields)
{
    // Names in the file are CP932 bytes, while the cache is asked with the UTF-8 name below. The
    // entry is found only if loading converts it.
    std::string japanese;
    ASSERT_TRUE(Utf8ToCp932("画像.png", &japanese));
    Pg8File file;
    file.Entry(0, RESOURCE_IMAGE, std::string(264, 'a'), Png(2, 2));
    file.Entry(1, RESOURCE_IMAGE, japanese, Png(2, 2));
    file.Entry(2, RESOURCE_IMAGE, "\x81", Png(2, 2));  // a lead byte alone names nothing
    file.Entry(3, RESOURCE_IMAGE, "folder\\inner.png", Png(3, 3));
    file.Text(ANIMATION_TEXT_FIELD, std::string(256, 't'));
    file.Text(ANIMATION_INTRO_FIELD, std::string(256, 'i'));
    AnimationFrame& frame = file.Frame();
    // Fills the frame's text to its last byte, leaving no terminator, like the two file texts
    // above.
    std::memset(frame.text, 'x', sizeof(frame.text));
    frame.layers[0] = {3, 0.0f, 0.0f, 100, 100, 0, 0, 100};

    LayeredAnimation animation;
    LoadInto(animation, file.Build());
    // The field's last byte gives way to the terminator, so 264 letters are kept as 263. The texts
    // lose one byte the same way, 256 to 255.
    EXPECT_EQ(References(std::string(263, 'a').c_str()), 1);
    EXPECT_EQ(References("画像.png"), 1);
    EXPECT_EQ(cache->Entries().size(), 4u) << "MESSAGETEXTURE, the long name, the Japanese one and inner.png";
    EXPECT_EQ(std::strlen(animation.text), 255u);
    EXPECT_EQ(std::strlen(animation.introText), 255u);
    EXPECT_EQ(std::strlen(animation.frames[0].text), 255u);

    // A name with a folder is kept, drawn and given back by its file name.
    EXPECT_EQ(References("inner.png"), 1);
    platform_testing::RecordDraws(true);
    animation.DrawFrame(0, 1.0f, nullptr);
    EXPECT_EQ(Draws().size(), 1u);
    // Still 1: drawing uses the reference taken at load and adds none.
    EXPECT_EQ(References("inner.png"), 1);
    animation.ReleaseResources();
    EXPECT_EQ(References("inner.png"), 0);
}

// Two table entries with one name take two references, so two animations hold four. The sound has
// one entry in each and is held twice.
TEST_F(AnimationFile, SharedNamesAreCountedAndEachReferenceGivenBackOnce)
{
    AnimationBuilder builder;
    builder.AddImage("shared.png", Png(4, 4));
    builder.AddImage("shared.png", Png(4, 4));
    builder.AddSound("beep.wav", Beep());
    builder.AddPicture();
    const Bytes bytes = builder.Bytes();

    // On the heap so that its destructor can be run in the middle of the test, after the explicit
    // releases.
    auto first = std::make_unique<LayeredAnimation>();
    LayeredAnimation second;
    LoadInto(*first, bytes);
    LoadInto(second, bytes);
    EXPECT_EQ(References("shared.png"), 4);
    EXPECT_EQ(SoundEffects::Instance()->ReferenceCount("beep.wav"), 2);

    first->ReleaseResources();
    EXPECT_EQ(first->frameCount, 0) << "a released animation has no frames";
    EXPECT_EQ(first->IsAtEnd(), 1);
    EXPECT_EQ(first->GetFrame(0)->kind, 0);
    first->ReleaseResources();
    first.reset();  // released already: gives nothing back again
    // 4 - 2 = 2: the second release and the destructor took nothing from the other animation's
    // share.
    EXPECT_EQ(References("shared.png"), 2);
    EXPECT_EQ(SoundEffects::Instance()->ReferenceCount("beep.wav"), 1);

    // Loading again gives back what the earlier load took.
    LoadInto(second, bytes);
    // 2 - 2 + 2 = 2. It would read 4 if the earlier references were kept.
    EXPECT_EQ(References("shared.png"), 2);
}

TEST_F(AnimationFile, LoadReadsTheResourceAndAMissingFileLeavesItEmpty)
{
    AnimationFiles files;
    AnimationBuilder builder;
    builder.AddImage("loose.png", Png(2, 2));
    for (int f = 0; f < 4; ++f) builder.AddPicture();
    files.Write("loose.pg8", builder);

    LayeredAnimation loaded;
    EXPECT_EQ(loaded.Load("loose.pg8"), 0);
    EXPECT_EQ(loaded.frameCount, 4);
    EXPECT_EQ(References("loose.png"), 1);

    // The result of this Load is not checked; the test asks just that the animation has no frames
    // and counts as ended.
    LayeredAnimation missing;
    missing.Load("missing.pg8");
    EXPECT_EQ(missing.frameCount, 0);
    EXPECT_EQ(missing.IsAtEnd(), 1);
}

}  // namespace
