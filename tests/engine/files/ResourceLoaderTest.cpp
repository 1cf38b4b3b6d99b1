// The resource archive and loose files: lookups, the hand-laid layout,
// damaged archives, and names that must not open files elsewhere.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <memory>
#include <thread>

#include "engine/files/ResourceLoader.h"
#include "platform/win32/Win32Testing.h"
#include "tests/support/Bytes.h"
#include "tests/support/TempFolder.h"
#include "tools/writers/ArchiveWriter.h"

namespace {

Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

struct Loaded {
    bool found = false;
    Bytes bytes;
    int size = -7;
    int decoded = -7;
};

Loaded Load(const std::string& name)
{
    Loaded r;
    std::unique_ptr<unsigned char[]> out(ResourceLoader::Instance()->Load(name, &r.size, &r.decoded));
    r.found = out != nullptr;
    if (out) r.bytes.assign(out.get(), out.get() + r.size);
    return r;
}

// A request found with exactly these bytes, or (null) not found.
void ExpectLoad(const std::string& request, const char* bytes)
{
    SCOPED_TRACE(request);
    const Loaded r = Load(request);
    ASSERT_EQ(r.found, bytes != nullptr);
    if (bytes != nullptr) {
        EXPECT_EQ(r.bytes, Text(bytes));  // as many bytes as size says
    }
}

// The executable's folder holds the archive; the working directory is a
// folder inside another one, so that ".." would lead somewhere.
class Resources : public ::testing::Test {
protected:
    void SetUp() override
    {
        exeFolder = root.Path() / "exe";
        workFolder = root.Path() / "work";
        std::filesystem::create_directories(exeFolder);
        std::filesystem::create_directories(workFolder / "sub");
        platform_testing::SetModuleFolder(exeFolder.string() + "/");
        previous = std::filesystem::current_path();
        std::filesystem::current_path(workFolder);
    }
    void TearDown() override
    {
        std::filesystem::current_path(previous);
        platform_testing::SetModuleFolder("");
    }
    void WriteArchive(const Bytes& bytes) { WriteRawFile(exeFolder / RESOURCE_ARCHIVE, bytes); }

    TempFolder root;
    std::filesystem::path exeFolder, workFolder, previous;
};

// The two-entry archive laid out by hand, byte for byte.
Bytes HandLaidArchive()
{
    Bytes a(660, 0);
    PutU32(a, 0, 2);
    const std::string foo = "foo.png", bar = "Bar.WAV.pr3";
    std::copy(foo.begin(), foo.end(), a.begin() + 32);
    PutU32(a, 292, 576);
    std::copy(bar.begin(), bar.end(), a.begin() + 304);
    PutU32(a, 564, 621);
    PutU32(a, 592, 8);
    PutU32(a, 596, 9);
    const Bytes png = Hex("FF 50 4E 47 44 41 54 41 21");
    std::copy(png.begin(), png.end(), a.begin() + 612);
    PutU32(a, 637, 18);
    PutU32(a, 641, 3);
    const Bytes zeros = Hex("00 DC FF");
    std::copy(zeros.begin(), zeros.end(), a.begin() + 657);
    return a;
}

TEST_F(Resources, LooksNamesUpInTheArchive)
{
    ArchiveBuilder builder;
    builder.Add("foo.png", Text("PNGDATA!"));
    builder.Add("Bar.WAV.pr3", Bytes(18, 0));
    ASSERT_EQ(ToHex(builder.Bytes()), ToHex(HandLaidArchive()));
    WriteArchive(HandLaidArchive());

    const struct {
        const char* request;
        bool found;
        Bytes bytes;
    } cases[] = {
        {"foo.png", true, Text("PNGDATA!")},
        {"FOO.PNG", true, Text("PNGDATA!")},
        {"bar.wav", true, Bytes(18, 0)},    // as "bar.wav.pr3"
        {"sub\\bar.wav", true, Bytes(18, 0)},  // folder part dropped for ".pr3"
        {"sub/bar.wav", true, Bytes(18, 0)},
        {"Bar.WAV.pr3", true, Bytes(18, 0)},
        {"baz.png", false, {}},
        {"foo", false, {}},
        {"", false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.request);
        const Loaded r = Load(c.request);
        EXPECT_EQ(r.found, c.found);
        if (c.found) {
            EXPECT_EQ(r.bytes, c.bytes);
            EXPECT_EQ(r.decoded, r.size);
        } else {
            EXPECT_EQ(r.size, -7);  // left alone
        }
    }
}

TEST_F(Resources, EntryOrderAndSpecialEntries)
{
    ArchiveBuilder builder;
    builder.FillUnreadWith(0xA5);  // fields the game does not read
    builder.Add("foo.png.pr3", Text("alternative"));
    builder.Add("foo.png", Text("first"));
    builder.Add("FOO.png", Text("second"));
    builder.Add("empty.wav", {});
    builder.Add("TQ_コンフィグカーソル.pg8.pr3", Text("cursor"));
    builder.Add("ア.png", Text("a"));
    builder.Add("sub\\deep.png", Text("deep"));
    WriteArchive(builder.Bytes());

    const struct {
        const char* request;
        const char* bytes;
    } cases[] = {
        {"foo.png", "first"},  // the exact name before the alternative, the first of two equals
        {"empty.wav", ""},
        {"TQ_コンフィグカーソル.pg8", "cursor"},
        {"ア.png", "a"},
        {"ヂ.png", nullptr},  // trail bytes differ only in the case of an ASCII letter
        {"sub\\deep.png", "deep"},
        {"sub/deep.png", nullptr},  // the whole name is compared as it stands
    };
    for (const auto& c : cases) ExpectLoad(c.request, c.bytes);
}

TEST_F(Resources, LooseFilesComeFirst)
{
    ArchiveBuilder builder;
    builder.Add("foo.png", Text("archived"));
    builder.Add("../outside.png", Text("archived outside"));
    builder.Add(root.Path().string() + "/secret.png", Text("archived secret"));
    builder.Add("sub", Text("archived sub"));
    WriteArchive(builder.Bytes());
    WriteRawFile(workFolder / "foo.png", Text("loose!"));
    WriteRawFile(workFolder / "sub" / "x.png", Text("loose in sub"));
    WriteRawFile(root.Path() / "outside.png", Text("outside"));
    WriteRawFile(root.Path() / "secret.png", Text("secret"));

    const struct {
        std::string request;
        const char* bytes;
    } cases[] = {
        {"foo.png", "loose!"},
        {"sub\\x.png", "loose in sub"},
        {"sub/x.png", "loose in sub"},
        {"../outside.png", "archived outside"},  // never read from outside the working directory
        {"sub/../../outside.png", nullptr},
        {root.Path().string() + "/secret.png", "archived secret"},
        {"sub", "archived sub"},  // a folder is no loose file
    };
    for (const auto& c : cases) ExpectLoad(c.request, c.bytes);

    std::filesystem::remove(exeFolder / RESOURCE_ARCHIVE);
    EXPECT_EQ(Load("foo.png").bytes, Text("loose!"));
    EXPECT_FALSE(Load("../outside.png").found);
}

TEST_F(Resources, DamagedArchivesGiveNoEntry)
{
    ArchiveBuilder builder;
    builder.Add("a.png", Bytes(200, 0x41));
    builder.Add("b.png", Text("bee"));
    const Bytes good = builder.Bytes();
    const std::size_t entryA = 32, entryB = 32 + 272;
    const std::size_t dataA = GetU32(good, entryA + 260), dataB = GetU32(good, entryB + 260);

    Bytes hugeCount = good;
    PutU32(hugeCount, 0, 0x10000000u);
    Bytes offsetPastEnd = good;
    PutU32(offsetPastEnd, entryA + 260, static_cast<std::uint32_t>(good.size() - 35));
    Bytes noNul = good;
    std::memset(noNul.data() + entryA, 'a', 260);
    Bytes unpackedTooBig = good;
    PutU32(unpackedTooBig, dataB + 16, 0x7FFFFFFFu);
    Bytes cut(good.begin(), good.begin() + 20);
    Bytes directoryCut(good.begin(), good.begin() + 32 + 272 + 100);

    const struct {
        const char* what;
        Bytes archive;
        bool aFound, bFound;
    } cases[] = {
        {"count past the end", hugeCount, false, false},
        {"entry offset past the end", offsetPastEnd, false, true},
        {"name without NUL", noNul, false, true},
        {"unpacked size the stream cannot make", unpackedTooBig, true, true},
        {"shorter than the archive header", cut, false, false},
        {"directory cut short", directoryCut, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteArchive(c.archive);
        EXPECT_EQ(Load("a.png").found, c.aFound);
        EXPECT_EQ(Load("b.png").found, c.bFound);
    }

    // A stream cut off by the end of the file, still able to fill its size:
    // what is there, then zeros.
    Bytes distinct(40);
    for (std::size_t k = 0; k < distinct.size(); ++k) distinct[k] = static_cast<unsigned char>(k + 1);
    ArchiveBuilder literals;
    literals.Add("c.png", distinct);
    const Bytes whole = literals.Bytes();
    ASSERT_EQ(whole.size(), 32u + 272 + 36 + 45);  // five groups of literals
    WriteArchive(Bytes(whole.begin(), whole.end() - 5));
    const Loaded r = Load("c.png");
    ASSERT_TRUE(r.found);
    EXPECT_EQ(r.size, 40);
    EXPECT_EQ(r.decoded, 35);
    Bytes expected = distinct;
    std::fill(expected.begin() + 35, expected.end(), 0);
    EXPECT_EQ(r.bytes, expected);
    // Cut to its flag byte, it makes nothing: an empty resource, as a packed
    // file with the same fault reads.
    WriteArchive(Bytes(whole.begin(), whole.end() - 44));
    const Loaded empty = Load("c.png");
    ASSERT_TRUE(empty.found);
    EXPECT_EQ(empty.size, 0);
    EXPECT_EQ(empty.decoded, 0);

    // A stated size the stream cannot make: what the stream makes, zero-filled
    // to the most it could, as the packed files read it.
    WriteArchive(unpackedTooBig);
    const Loaded capped = Load("b.png");
    ASSERT_TRUE(capped.found);
    EXPECT_EQ(capped.decoded, 3);
    EXPECT_EQ(capped.size, 19);  // a flag byte and three literals could make 19
    Bytes bee = Text("bee");
    bee.resize(19, 0);
    EXPECT_EQ(capped.bytes, bee);
    EXPECT_EQ(dataA, 32u + 2 * 272);
    EXPECT_GT(dataB, dataA);
}

TEST_F(Resources, FilesAreFoundAsWindowsFindsThem)
{
    // A data folder copied from Windows may spell any name in any case.
    ArchiveBuilder builder;
    builder.Add("tq0001.png", Text("archived"));
    WriteRawFile(exeFolder / "VSK1000.PR6", builder.Bytes());
    std::filesystem::create_directories(workFolder / "Pics");
    WriteRawFile(workFolder / "Loose.PNG", Text("loose"));
    WriteRawFile(workFolder / "Pics" / "TQ_Ａ.PNG", Text("loose in a folder"));
    const struct {
        const char* request;
        const char* bytes;
    } cases[] = {
        {"tq0001.png", "archived"},
        {"loose.png", "loose"},
        {"LOOSE.png", "loose"},
        {"pics\\tq_Ａ.png", "loose in a folder"},
        {"pics/tq_ａ.png", nullptr},  // only ASCII letters differ without regard to case
    };
    for (const auto& c : cases) ExpectLoad(c.request, c.bytes);
}

TEST_F(Resources, TwoThreadsLoadAtOnce)
{
    ArchiveBuilder builder;
    Bytes big(50000);
    for (std::size_t k = 0; k < big.size(); ++k) big[k] = static_cast<unsigned char>(k % 97);
    builder.Add("big.bin", big);
    builder.Add("TQ_選択パワー表示ＯＮ時.pg8", Text("power"));
    WriteArchive(builder.Bytes());
    auto worker = [&](int* bad) {
        for (int k = 0; k < 20; ++k) {
            if (Load("big.bin").bytes != big) ++*bad;
            if (Load("TQ_選択パワー表示ＯＮ時.pg8").bytes != Text("power")) ++*bad;
        }
    };
    // As in the game, the loader exists before a second thread uses it.
    ResourceLoader::Instance();
    int bad1 = 0, bad2 = 0;
    std::thread t1(worker, &bad1), t2(worker, &bad2);
    t1.join();
    t2.join();
    EXPECT_EQ(bad1 + bad2, 0);
}

}  // namespace
