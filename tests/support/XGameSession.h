// The real executable in a window on a private X server, on a data set of
// our own, for the end-to-end tests of what a player sees:
//
//     XGameSession session;
//     VSK_REQUIRE_XVFB(session.Server());
//     ASSERT_TRUE(session.CopyGame(VSK_GAME_EXE, VSK_SAMPLE_DATA));
//     ASSERT_TRUE(session.Start());
//     ASSERT_TRUE(session.WaitForState(TitleMenu, std::chrono::seconds(20)));
//     session.Screen().TapKey(XK_Left);
//     ScreenCapture shown = session.Capture();
//
// The game runs with VSK_TRACE=1, so its stderr names each new state.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "tests/support/GameProcess.h"
#include "tests/support/TempFolder.h"
#include "tests/support/XScreen.h"
#include "tests/support/XvfbServer.h"

class XGameSession {
public:
    XGameSession() = default;
    ~XGameSession();
    XGameSession(const XGameSession&) = delete;
    XGameSession& operator=(const XGameSession&) = delete;

    XvfbServer& Server() { return server_; }
    // The game's folder: the executable and its data files, changeable
    // before Start (a save of the test's own, for instance).
    const TempFolder& Folder() const { return folder_; }

    // Copies the executable and every file of dataFolder into Folder().
    ::testing::AssertionResult CopyGame(const std::string& exe, const std::string& dataFolder);
    // Starts the copied game on the server (extraEnv on top, as GameProcess
    // takes it), waits for its window and gives it the focus.
    ::testing::AssertionResult Start(const std::map<std::string, std::string>& extraEnv = {});

    GameProcess& Game() { return *game_; }
    XScreen& Screen() { return *screen_; }
    XScreen::WindowId Window() const { return window_; }
    // What the game's window shows now.
    ScreenCapture Capture() { return screen_->Capture(window_); }

    // Waits until the game has entered the state (a GameState value).
    bool WaitForState(std::int32_t state, std::chrono::milliseconds timeout);
    // Captures until one shows at least minimum non-black pixels; the last
    // capture either way.
    ScreenCapture WaitForPicture(int minimum, std::chrono::milliseconds timeout);

private:
    XvfbServer server_;
    TempFolder folder_;
    std::string exe_;
    std::unique_ptr<GameProcess> game_;
    std::unique_ptr<XScreen> screen_;
    XScreen::WindowId window_ = 0;
};

// The text the game's trace writes when it enters `state`.
std::string StateTraceLine(std::int32_t state);
