#include <gtest/gtest.h>

#include <chrono>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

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

// The game runs its credit logo and title headless; a window close ends it in
// order, once, with exit code 0.
TEST(EndToEnd, CloseShutsDownInOrder)
{
    TempFolder work;
    GameProcess game(VSK_GAME_EXE, work.Path().string(), {{"VSK_TRACE", "1"}});
    ASSERT_TRUE(game.Started());
    std::this_thread::sleep_for(std::chrono::seconds(3));
    game.RequestClose();
    const int exitCode = game.Wait(std::chrono::seconds(20));
    EXPECT_EQ(exitCode, 0) << game.Stderr();
    const std::vector<std::string> expected = {"save",       "packed files", "music",     "mouse state", "controls",
                                               "settings",   "animations",   "overlays",  "game",        "textures",
                                               "graphics",   "sound",        "resources", "frame timer", "quit"};
    EXPECT_EQ(ShutdownSteps(game.Stderr()), expected) << game.Stderr();
}

}  // namespace
