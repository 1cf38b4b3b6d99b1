// Folder calls: making a folder and listing it by pattern.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/win32/Files.h"
#include "tests/support/TempFolder.h"

namespace {

// Checks the Win32-style folder calls and the case-blind path lookup against real files under a
// TempFolder. Names are gathered by one helper that runs a search from its first match to its
// close and keeps the order found, so comparing with a fixed list checks the order too. A search
// that cannot start gives an empty list.
std::vector<std::string> List(const std::string& pattern)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        names.push_back(found.cFileName);
    } while (FindNextFileA(search, &found));
    EXPECT_EQ(FindClose(search), TRUE);
    return names;
}

TEST(Files, CreateAndListAFolder)
{
    TempFolder temp;
    const std::string folder = temp.Slashed() + "dat";
    EXPECT_EQ(CreateDirectoryA(folder.c_str(), nullptr), TRUE);
    EXPECT_EQ(CreateDirectoryA(folder.c_str(), nullptr), FALSE) << "it is there already";
    // Just the last part of a path is created, so the missing parents make the call fail.
    EXPECT_EQ(CreateDirectoryA((temp.Slashed() + "no/such/parent").c_str(), nullptr), FALSE);

    EXPECT_EQ(List(folder + "/*"), (std::vector<std::string>{".", ".."}));
    // The files are made in another order than the listing expects. Each temporary stream closes
    // at the end of its statement, so the file is complete before the search. "a sub" is a plain
    // file as well.
    for (const char* name : {"world2_1.rep", "b.txt", "a sub"}) std::ofstream(folder + "/" + name) << "x";
    CreateDirectoryA((folder + "/folder.rep").c_str(), nullptr);
    EXPECT_EQ(List(folder + "/*"),
              (std::vector<std::string>{".", "..", "a sub", "b.txt", "folder.rep", "world2_1.rep"}));
    EXPECT_EQ(List(folder + "/b.txt"), (std::vector<std::string>{"b.txt"}));
    EXPECT_TRUE(List(folder + "/missing.txt").empty());
    EXPECT_TRUE(List(temp.Slashed() + "missing/*").empty());

    // List turns a failed search into an empty list, so the handle itself is checked here.
    WIN32_FIND_DATAA found;
    EXPECT_EQ(FindFirstFileA((temp.Slashed() + "missing/*").c_str(), &found), INVALID_HANDLE_VALUE);
    EXPECT_EQ(FindNextFileA(INVALID_HANDLE_VALUE, &found), FALSE);
    EXPECT_EQ(FindClose(INVALID_HANDLE_VALUE), FALSE);
}

TEST(Files, PathsAreFoundWithoutRegardToAsciiCase)
{
    TempFolder temp;
    const std::string root = temp.Slashed();
    std::filesystem::create_directories(root + "Data/Sub");
    // b.txt and B.TXT must be two files, which needs a file system that tells case apart.
    for (const char* name : {"Data/World1.TQE", "Data/b.txt", "Data/B.TXT", "Data/Sub/x.png", "Data/Ｆ.png"}) {
        std::ofstream(root + name) << "x";
    }
    const struct {
        const char* given;
        const char* found;
    } cases[] = {
        {"Data/World1.TQE", "Data/World1.TQE"},
        {"data/world1.tqe", "Data/World1.TQE"},
        {"DATA/SUB/X.PNG", "Data/Sub/x.png"},
        {"data/b.txt", "Data/b.txt"},        // the name as given, when it is there
        {"data/b.Txt", "Data/B.TXT"},        // else the first in byte order
        {"data/new.rep", "Data/new.rep"},    // a new file keeps the name given
        {"data/none/new.rep", "Data/none/new.rep"},
        {"data/ｆ.png", "Data/ｆ.png"},      // letters outside ASCII are compared as they are
        {"Data/", "Data/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        EXPECT_EQ(FindPathIgnoringCase(root + c.given), root + c.found);
    }

    // The replay folder: one folder whatever its case, listed as it is.
    EXPECT_EQ(CreateDirectoryA((root + "DATA").c_str(), nullptr), FALSE);
    // std::filesystem takes the name as spelt, so a second folder made beside Data would show
    // here.
    EXPECT_FALSE(std::filesystem::exists(root + "DATA"));
    EXPECT_EQ(List(root + "data/sub/*"), (std::vector<std::string>{".", "..", "x.png"}));
}

}  // namespace
