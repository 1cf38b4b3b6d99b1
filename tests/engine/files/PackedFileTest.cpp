// Packed files on disk: the byte layout we write, reading our own and
// hand-laid files back, damaged files, and writes that fail.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "engine/files/PackedFile.h"
#include "platform/win32/Win32Testing.h"
#include "tests/support/Bytes.h"
#include "tests/support/TempFolder.h"

namespace {

// These tests write and read packed files in temporary folders through the PackedFile singleton
// and compare both the decoded data and the raw bytes on disk. ReadBack gathers one read into a
// ReadResult, which keeps apart three outcomes: no file, a file that decodes to nothing, and a
// file with data. Damaged files are laid out by hand and must still be found, giving whatever
// their stream holds. The last group first writes a good file, then makes a second write fail and
// checks that the folder is as it was.
struct ReadResult {
    bool found = false;
    Bytes data;  // the decoded bytes the reader reports
    int fileSize = -1;
    int decoded = -1;
};

ReadResult ReadBack(const std::string& path)
{
    ReadResult r;
    // The reader hands over an array the caller must free, which the unique_ptr does with
    // delete[].
    std::unique_ptr<unsigned char[]> out(PackedFile::Instance()->ReadPath(path, &r.fileSize, &r.decoded));
    r.found = out != nullptr;
    // Copies by the decoded count, not by the size the header states, so a zero-filled tail never
    // shows up in the data.
    if (out) r.data.assign(out.get(), out.get() + r.decoded);
    return r;
}

TEST(PackedFile, WritesTheHeaderAndStreamLayout)
{
    TempFolder folder;
    const Bytes data = Hex("61 61 61 61");
    ASSERT_EQ(PackedFile::Instance()->Write(folder.Path().c_str(), "vsk1000.dat", data.data(), 4), 1);
    const Bytes file = ReadRawFile(folder.Path() / "vsk1000.dat");
    // The header is 296 bytes, and whatever is not set below must be zero: the name at offset 0
    // and two sizes at 260 and 264. With the 4-byte stream the file comes to 300 bytes.
    Bytes expected(296, 0);
    const std::string name = "vsk1000.dat";
    std::copy(name.begin(), name.end(), expected.begin());
    // Both sizes are 4 in this case, because the four equal bytes pack into a flag byte, a literal
    // and a two-byte match.
    PutU32(expected, 260, 4);
    PutU32(expected, 264, 4);
    const Bytes stream = Hex("01 61 EE F0");
    expected.insert(expected.end(), stream.begin(), stream.end());
    EXPECT_EQ(ToHex(file), ToHex(expected));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1) << "no temporary file left";

    const ReadResult back = ReadBack((folder.Path() / "vsk1000.dat").string());
    EXPECT_EQ(back.fileSize, 300);  // the size on disk, not the decoded length
    EXPECT_EQ(back.decoded, 4);
    EXPECT_EQ(back.data, data);
}

TEST(PackedFile, NullFolderIsTheExecutablesFolder)
{
    TempFolder folder;
    // With a null folder, both Write and Read must end up in the folder set here.
    platform_testing::SetModuleFolder(folder.Slashed());
    const Bytes data(3000, 0x33);
    ASSERT_EQ(PackedFile::Instance()->Write(nullptr, "world1.tqe", data.data(), 3000), 1);
    int fileSize = -1;
    int decoded = -1;
    std::unique_ptr<unsigned char[]> out(PackedFile::Instance()->Read(nullptr, "world1.tqe", &fileSize, &decoded));
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(decoded, 3000);
    EXPECT_EQ(static_cast<std::size_t>(fileSize), std::filesystem::file_size(folder.Path() / "world1.tqe"));
    EXPECT_EQ(Bytes(out.get(), out.get() + 3000), data);
}

TEST(PackedFile, EmptyDataAndNames)
{
    TempFolder folder;
    const char* where = folder.Path().c_str();
    PackedFile* codec = PackedFile::Instance();
    // A null data pointer is accepted when the length is 0, and the file is then the bare 296-byte
    // header.
    ASSERT_EQ(codec->Write(where, "empty.rep", nullptr, 0), 1);
    EXPECT_EQ(std::filesystem::file_size(folder.Path() / "empty.rep"), 296u);
    const ReadResult empty = ReadBack((folder.Path() / "empty.rep").string());
    EXPECT_TRUE(empty.found);  // an empty result, not "no file"
    EXPECT_EQ(empty.decoded, 0);

    const unsigned char byte = 1;
    EXPECT_EQ(codec->Write(where, "", &byte, 1), 0);
    // The header's field holds 259 bytes and a NUL; a Linux file name at most 255.
    const std::string longName(255, 'n');
    EXPECT_EQ(codec->Write(where, longName, &byte, 1), 1);
    // LastHeader still holds the header of the write just made, and a name of 255 characters is
    // stored there uncut.
    EXPECT_STREQ(codec->LastHeader().name, longName.c_str());
    // 260 characters leave no room for the closing NUL in the header's field, so the write is
    // refused.
    EXPECT_EQ(codec->Write(where, std::string(260, 'n'), &byte, 1), 0);
    // The two files are empty.rep and the long name; the refused writes left nothing behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 2);

    // 77 is a marker: it must still be there after four failed reads, so a caller's variable is
    // left alone when nothing was read.
    int fileSize = 77;
    EXPECT_EQ(codec->Read(where, "missing.dat", &fileSize), nullptr);
    EXPECT_EQ(codec->Read(where, "", &fileSize), nullptr);
    EXPECT_EQ(codec->ReadPath("", &fileSize), nullptr);
    EXPECT_EQ(codec->ReadPath(folder.Path().string(), &fileSize), nullptr);  // a folder is no file
    EXPECT_EQ(fileSize, 77);
}

TEST(PackedFile, DamagedFilesDecodeOnlyWhatIsThere)
{
    // A file too short for its header still counts as found and decodes to nothing. With a packed
    // size of 9000 but four bytes there, FF and three literals give three bytes. In the last case
    // the packed size of 3 ends the stream after 03 41 42, so the bytes behind it are ignored.
    const struct {
        const char* what;
        Bytes file;
        Bytes decoded;
    } cases[] = {
        {"shorter than its header", Bytes(100, 0xAB), {}},
        {"header only, sizes promise more", PackedFileBytes("x", 50, 40, {}), {}},
        {"packed size past the end", PackedFileBytes("x", 8, 9000, Hex("FF 50 4E 47")), Hex("50 4E 47")},
        {"unpacked size beyond what the stream makes", PackedFileBytes("x", 0xFFFFFFFFu, 4, Hex("01 61 EE F0")),
         Hex("61 61 61 61")},
        {"stream ends early", PackedFileBytes("x", 3408, 3, Hex("00 DC FF")), Bytes(18, 0)},
        {"trailing bytes after the stream", PackedFileBytes("x", 2, 3, Hex("03 41 42 43 44 45")), Hex("41 42")},
    };
    TempFolder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::filesystem::path path = folder.Path() / "damaged.dat";
        WriteRawFile(path, c.file);
        const ReadResult r = ReadBack(path.string());
        EXPECT_TRUE(r.found);
        // The reported size is that of the whole file on disk, even where the header is cut short
        // or its sizes are wrong.
        EXPECT_EQ(r.fileSize, static_cast<int>(c.file.size()));
        EXPECT_EQ(ToHex(r.data), ToHex(c.decoded));
    }
}

TEST(PackedFile, ReuseOfOneCodecRoundTrips)
{
    TempFolder folder;
    const char* where = folder.Path().c_str();
    PackedFile* codec = PackedFile::Instance();
    Bytes a(5000);
    Bytes b(7000);
    // Two different kinds of data: a repeats every 251 bytes, while b is zeros with another value
    // at every 13th place. State left over from one would show up in the other.
    for (std::size_t k = 0; k < a.size(); ++k) a[k] = static_cast<unsigned char>(k * 7 % 251);
    for (std::size_t k = 0; k < b.size(); ++k) b[k] = static_cast<unsigned char>(k % 13 == 0 ? k : 0);
    ASSERT_EQ(codec->Write(where, "a", a.data(), static_cast<int>(a.size())), 1);
    ASSERT_EQ(codec->Write(where, "b", b.data(), static_cast<int>(b.size())), 1);
    const Bytes bFile = ReadRawFile(folder.Path() / "b");
    EXPECT_EQ(ReadBack((folder.Path() / "a").string()).data, a);
    // Encoding b again after a decode has used the same codec must give identical bytes on disk.
    ASSERT_EQ(codec->Write(where, "b", b.data(), static_cast<int>(b.size())), 1);
    EXPECT_EQ(ReadRawFile(folder.Path() / "b"), bFile);  // the same bytes after a read
    EXPECT_EQ(ReadBack((folder.Path() / "b").string()).data, b);
}

TEST(PackedFile, FilesAreFoundAsWindowsFindsThem)
{
    TempFolder folder;
    const char* where = folder.Path().c_str();
    PackedFile* codec = PackedFile::Instance();
    const Bytes first = Hex("01 02 03");
    const Bytes second = Hex("04 05");
    ASSERT_EQ(codec->Write(where, "Vsk1000.DAT", first.data(), 3), 1);
    int fileSize = 0;
    int decoded = 0;
    std::unique_ptr<unsigned char[]> read(codec->Read(where, "vsk1000.dat", &fileSize, &decoded));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(Bytes(read.get(), read.get() + decoded), first);
    // Writing replaces the file that is there, under its own name.
    ASSERT_EQ(codec->Write(where, "vsk1000.dat", second.data(), 2), 1);
    // Read by its original spelling, the file holds the second data, so the write in lower case
    // went into the existing file's name.
    EXPECT_EQ(ReadBack((folder.Path() / "Vsk1000.DAT").string()).data, second);
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "vsk1000.dat"));
    // A new file, in a folder spelt otherwise, takes the name as given.
    std::filesystem::create_directory(folder.Path() / "DAT");
    ASSERT_EQ(codec->Write((folder.Path() / "dat").c_str(), "world1_1.rep", second.data(), 2), 1);
    EXPECT_TRUE(std::filesystem::exists(folder.Path() / "DAT" / "world1_1.rep"));
    // Here both the folder and the file name differ in case from what is on disk, so each part of
    // the path has to be matched that way.
    EXPECT_EQ(ReadBack((folder.Path() / "dat" / "WORLD1_1.REP").string()).data, second);
}

// Writes "old" contents, then tries a write under a failing condition.
class FailedWrite : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(PackedFile::Instance()->Write(folder.Path().c_str(), "vsk1000.dat", old.data(), 64), 1);
        // The raw file is kept rather than its decoded data, so that a change in the header would
        // be noticed as well.
        oldFile = ReadRawFile(folder.Path() / "vsk1000.dat");
        // The product is formed first and then shifted, so each byte is bits 13 to 20 of it. This
        // gives varied content quite unlike the old file's 64 equal bytes.
        for (std::size_t k = 0; k < big.size(); ++k) big[k] = static_cast<unsigned char>(k * 2654435761u >> 13);
    }
    void ExpectOldFileIntact()
    {
        EXPECT_EQ(ReadRawFile(folder.Path() / "vsk1000.dat"), oldFile);
        // Expecting exactly one entry also catches a half-written file under another name.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1) << "no temporary file left";
    }
    TempFolder folder;
    // Parentheses are needed for 64 bytes of 0x11; a braced list would make a vector of the two
    // bytes 64 and 0x11.
    Bytes old = Bytes(64, 0x11);
    Bytes oldFile;
    Bytes big = Bytes(200000);
};

TEST_F(FailedWrite, FullDiskKeepsTheOldFile)
{
    // A file-size limit makes the disk "full" after 4096 bytes.
    signal(SIGXFSZ, SIG_IGN);
    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    // Just the soft limit is lowered; with the hard limit unchanged the old value can be put back.
    // The data cannot fit: even if all 200000 bytes went into 18-byte matches, the stream would
    // take about 23600 bytes.
    rlimit limit{4096, before.rlim_max};
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    // The result is kept and checked after the limit is lifted, so that the test's own output is
    // not written under it.
    const int written = PackedFile::Instance()->Write(folder.Path().c_str(), "vsk1000.dat", big.data(),
                                                      static_cast<int>(big.size()));
    setrlimit(RLIMIT_FSIZE, &before);
    EXPECT_EQ(written, 0);
    ExpectOldFileIntact();
}

TEST_F(FailedWrite, MissingFolderIsReported)
{
    const std::string missing = (folder.Path() / "no-such-folder").string();
    EXPECT_EQ(PackedFile::Instance()->Write(missing.c_str(), "vsk1000.dat", big.data(), 100), 0);
    // The write must not create the folder it was told to use.
    EXPECT_FALSE(std::filesystem::exists(missing));
}

TEST_F(FailedWrite, ReadOnlyFolderKeepsTheOldFile)
{
    // Permission bits do not hold root back, so the write would succeed and the test would prove
    // nothing.
    if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
    // Without write permission no entry can be created or renamed in the folder, although the old
    // file itself stays writable. The expected 0 therefore depends on Write building a new file
    // instead of overwriting the old one in place.
    std::filesystem::permissions(folder.Path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    EXPECT_EQ(PackedFile::Instance()->Write(folder.Path().c_str(), "vsk1000.dat", big.data(), 100), 0);
    // Put back before the checks, so that the folder's contents can be removed again afterwards.
    std::filesystem::permissions(folder.Path(), std::filesystem::perms::owner_all);
    ExpectOldFileIntact();
}

}  // namespace
