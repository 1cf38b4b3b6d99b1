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

// Started from a text console or an ssh session: no display, so no window.
// The game says why and fails at once, before it reads or writes anything;
// SDL's driver without a display is for runs that ask for it by name.
TEST(EndToEnd, WithoutADisplayTheGameSaysSoAndEndsWritingNothing)
{
    struct Case {
        const char* what;
        const char* display;
        const char* expected;
    };
    const Case cases[] = {
        {"nothing set", "", "neither DISPLAY nor WAYLAND_DISPLAY is set"},
        {"a display that does not answer", ":9473", "the one that DISPLAY or WAYLAND_DISPLAY names does not answer"},
    };
    for (const Case& c : cases) {
        TempFolder work;
        const auto exe = work.Path() / "vsk1000";
        std::filesystem::copy_file(VSK_GAME_EXE, exe);
        GameProcess game(exe.string(), work.Path().string(),
                         {{"SDL_VIDEODRIVER", ""}, {"DISPLAY", c.display}, {"WAYLAND_DISPLAY", ""}, {"VSK_TRACE", "1"}});
        ASSERT_TRUE(game.Started()) << c.what;
        const int exitCode = game.Wait(std::chrono::seconds(30));
        EXPECT_GT(exitCode, 0) << c.what << "\n" << game.Stderr();
        EXPECT_NE(game.Stderr().find("vsk1000: no display found"), std::string::npos) << c.what << "\n" << game.Stderr();
        EXPECT_NE(game.Stderr().find(c.expected), std::string::npos) << c.what << "\n" << game.Stderr();
        EXPECT_EQ(game.Stderr().find("shutdown: "), std::string::npos) << c.what << "\n" << game.Stderr();
        std::vector<std::string> left;
        for (const auto& entry : std::filesystem::directory_iterator(work.Path())) {
            left.push_back(entry.path().filename().string());
        }
        EXPECT_EQ(left, std::vector<std::string>{"vsk1000"}) << c.what;
    }
}
