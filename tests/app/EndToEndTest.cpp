#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/files/PackedFile.h"
#include "game/flow/GameConfig.h"
#include "game/flow/SaveData.h"
#include "tests/support/GameProcess.h"
#include "tests/support/TempFolder.h"

namespace {

std::vector<std::string> ShutdownSteps(const std::string& log)
{
    std::vector<std::string> steps;
    std::istringstream lines(log);
    std::string line;
    const std::string prefix = "shutdown: ";
    while (std::getline(lines, line)) {
        if (line.rfind(prefix, 0) == 0) steps.push_back(line.substr(prefix.size()));
    }
    return steps;
}

// The trace names the back buffer's size at the first frame step, once
// start-up is done.
constexpr const char* FIRST_STEP = "back buffer: ";

// The game runs its credit logo and title headless; a window close ends it in
// order, once, with exit code 0.
TEST(EndToEnd, CloseShutsDownInOrder)
{
    TempFolder work;
    GameProcess game(VSK_GAME_EXE, work.Path().string(), {{"VSK_TRACE", "1"}});
    ASSERT_TRUE(game.Started());
    ASSERT_TRUE(game.WaitForStderr(FIRST_STEP, std::chrono::seconds(90))) << game.Stderr();
    game.RequestClose();
    const int exitCode = game.Wait(std::chrono::seconds(20));
    EXPECT_EQ(exitCode, 0) << game.Stderr();
    const std::vector<std::string> expected = {"save",       "packed files", "music",     "mouse state", "controls",
                                               "settings",   "animations",   "overlays",  "game",        "textures",
                                               "graphics",   "sound",        "resources", "frame timer", "quit"};
    EXPECT_EQ(ShutdownSteps(game.Stderr()), expected) << game.Stderr();
}

// A damaged save beside the executable: the message, the old file kept as
// "vsk1000.old", a fresh start, and a good save written at the end.
TEST(EndToEnd, DamagedSaveIsKeptAsOldAndReplaced)
{
    TempFolder work;
    const auto exe = work.Path() / "vsk1000";
    std::filesystem::copy_file(VSK_GAME_EXE, exe);
    const std::string damaged = "not a packed file at all";
    {
        std::ofstream out(work.Path() / "vsk1000.dat", std::ios::binary);
        out << damaged;
    }
    GameProcess game(exe.string(), work.Path().string(), {{"VSK_TRACE", "1"}});
    ASSERT_TRUE(game.Started());
    ASSERT_TRUE(game.WaitForStderr(FIRST_STEP, std::chrono::seconds(90))) << game.Stderr();
    game.RequestClose();
    EXPECT_EQ(game.Wait(std::chrono::seconds(20)), 0) << game.Stderr();
    EXPECT_NE(game.Stderr().find("[VSK-ERROR] データファイルが破損している可能性があります。"), std::string::npos)
        << game.Stderr();

    std::ifstream old(work.Path() / "vsk1000.old", std::ios::binary);
    const std::string kept((std::istreambuf_iterator<char>(old)), std::istreambuf_iterator<char>());
    EXPECT_EQ(kept, damaged);
    int fileSize = 0;
    int decoded = 0;
    std::unique_ptr<unsigned char[]> save(
        PackedFile::Instance()->ReadPath((work.Path() / "vsk1000.dat").string(), &fileSize, &decoded));
    ASSERT_NE(save, nullptr);
    ASSERT_EQ(decoded, static_cast<int>(SAVE_DATA_SIZE));
    SaveData data{};
    std::memcpy(&data, save.get(), sizeof data);
    EXPECT_EQ(data.sizeWord, SAVE_DATA_SIZE);
    EXPECT_EQ(data.settingsWord, CONFIG_DEFAULT);
}

}  // namespace
