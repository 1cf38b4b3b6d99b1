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
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "tests/support/GameProcess.h"
#include "tests/support/TempFolder.h"
#include "tests/support/XScreen.h"
#include "tests/support/XvfbServer.h"
#include "tools/writers/ImageWriter.h"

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
    // Captures until `shows` holds of one; whether it did before the timeout.
    bool WaitUntilShown(const std::function<bool(const ScreenCapture&)>& shows, std::chrono::milliseconds timeout);

    // Input that a busy machine may drop (a tap read down and up in one
    // poll) is repeated until the game shows that it took it: that only
    // makes a test slower. Each time is given `each` to show; at most `times`.
    bool RepeatUntilShown(const std::function<void()>& input, const std::function<bool(const ScreenCapture&)>& shows,
                          std::chrono::milliseconds each = std::chrono::seconds(15), int times = 5);
    // The same until the trace holds `text` at or after offset `from`: the
    // offset just past it, or std::string::npos after the timeout.
    std::size_t RepeatUntilTraced(const std::function<void()>& input, const std::string& text, std::size_t from,
                                  std::chrono::milliseconds timeout, std::chrono::milliseconds each = std::chrono::seconds(1));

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

// A part of the window: left and top inside, right and bottom outside.
struct ScreenBox {
    int left, top, right, bottom;
};
// Pixels of the box within `tolerance` of the colour in every channel.
int PixelsNear(const ScreenCapture& shown, Rgba colour, ScreenBox box, int tolerance = 6);
// The same for the colour of the sample data's image of that name.
int PixelsOfSampleImage(const ScreenCapture& shown, const std::string& image, ScreenBox box, int tolerance = 6);
