/*
 * Runs a copied game on a private X server and lets a test drive it by what it shows or traces.
 * CopyGame comes first, then Start, which connects the test to the server, launches the process
 * and focuses its window. The screen and game pointers are empty until then. The waiting methods
 * poll captures or the game's stderr until a condition holds or time runs out, and the repeating
 * ones send input again between those waits.
 */
#include "tests/support/XGameSession.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace {

constexpr auto WINDOW_TIMEOUT = std::chrono::seconds(30);

}  // namespace

// The newline ends the number, so waiting for state 1 does not match the line of state 12.
std::string StateTraceLine(std::int32_t state) { return "state: " + std::to_string(state) + "\n"; }

// The server and the folder are members, destroyed after this body has run, so they outlast both
// objects reset here.
XGameSession::~XGameSession()
{
    // The game goes before its X server.
    game_.reset();
    screen_.reset();
}

::testing::AssertionResult XGameSession::CopyGame(const std::string& exe, const std::string& dataFolder)
{
    std::error_code error;
    const std::filesystem::path target = folder_.Path() / std::filesystem::path(exe).filename();
    std::filesystem::copy_file(exe, target, std::filesystem::copy_options::overwrite_existing, error);
    if (error) return ::testing::AssertionFailure() << "cannot copy " << exe << ": " << error.message();
    for (const auto& entry : std::filesystem::directory_iterator(dataFolder, error)) {
        // Subfolders are skipped: the game gets only the files directly in dataFolder.
        if (!entry.is_regular_file()) continue;
        std::filesystem::copy_file(entry.path(), folder_.Path() / entry.path().filename(),
                                   std::filesystem::copy_options::overwrite_existing, error);
        if (error) return ::testing::AssertionFailure() << "cannot copy " << entry.path() << ": " << error.message();
    }
    // A folder that cannot be opened yields an empty iteration, so the loop above never runs and
    // its error shows up only here.
    if (error) return ::testing::AssertionFailure() << "cannot read " << dataFolder << ": " << error.message();
    // Set only once the last file is copied; Start takes an empty exe_ to mean that there is no
    // game.
    exe_ = target.string();
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult XGameSession::Start(const std::map<std::string, std::string>& extraEnv)
{
    if (!server_.Started()) return ::testing::AssertionFailure() << "no X server: " << server_.Failure();
    if (exe_.empty()) return ::testing::AssertionFailure() << "no game copied";
    std::map<std::string, std::string> env = {{"VSK_TRACE", "1"}};
    // The caller's value wins over the default, even for VSK_TRACE, whose output WaitForState
    // needs.
    for (const auto& [key, value] : extraEnv) env[key] = value;
    screen_ = std::make_unique<XScreen>(server_.Display());
    if (!screen_->Ready()) return ::testing::AssertionFailure() << screen_->Failure();
    game_ = std::make_unique<GameProcess>(exe_, folder_.Path().string(), server_, env);
    if (!game_->Started()) return ::testing::AssertionFailure() << "cannot start " << exe_;
    window_ = screen_->WaitForWindowOf(game_->Pid(), WINDOW_TIMEOUT);
    if (window_ == 0) {
        game_->Running();  // collects what it said
        return ::testing::AssertionFailure() << "the game showed no window\n" << game_->Stderr();
    }
    screen_->Focus(window_);
    return ::testing::AssertionSuccess();
}

bool XGameSession::WaitForState(std::int32_t state, std::chrono::milliseconds timeout)
{
    return game_ != nullptr && game_->WaitForStderr(StateTraceLine(state), timeout);
}

ScreenCapture XGameSession::WaitForPicture(int minimum, std::chrono::milliseconds timeout)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        ScreenCapture shown = Capture();
        // The deadline is checked after the capture, so even a timeout of zero takes one picture.
        // On a timeout the caller gets a picture below the minimum and has to check it.
        if (shown.NonBlack() >= minimum || std::chrono::steady_clock::now() > end) return shown;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

bool XGameSession::WaitUntilShown(const std::function<bool(const ScreenCapture&)>& shows,
                                  std::chrono::milliseconds timeout)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        const ScreenCapture shown = Capture();
        // An empty capture, as from a window that is gone, is never handed to `shows`, so the
        // predicate need not handle it.
        if (!shown.Empty() && shows(shown)) return true;
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

bool XGameSession::RepeatUntilShown(const std::function<void()>& input,
                                    const std::function<bool(const ScreenCapture&)>& shows,
                                    std::chrono::milliseconds each, int times)
{
    for (int k = 0; k < times; ++k) {
        // The input goes out before the first look, so it is sent even if the screen already shows
        // the result. With the defaults, five rounds of 15 seconds make a failure take about 75
        // seconds.
        input();
        if (WaitUntilShown(shows, each)) return true;
    }
    return false;
}

std::size_t XGameSession::RepeatUntilTraced(const std::function<void()>& input, const std::string& text,
                                            std::size_t from, std::chrono::milliseconds timeout,
                                            std::chrono::milliseconds each)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    // A game that has ended can trace nothing more, so the input is not repeated for it.
    while (std::chrono::steady_clock::now() < end && game_->Running()) {
        input();
        const std::size_t at = game_->WaitForStderrFrom(text, from, each);
        if (at != std::string::npos) return at;
    }
    // One last look without waiting finds text that came in after the last round's wait, or before
    // the game ended.
    return game_->WaitForStderrFrom(text, from, std::chrono::milliseconds(0));
}

int PixelsNear(const ScreenCapture& shown, Rgba colour, ScreenBox box, int tolerance)
{
    int count = 0;
    // The box is clipped to the capture, so a box partly outside counts only what lies inside, and
    // an empty capture gives 0.
    for (int y = std::max(box.top, 0); y < std::min(box.bottom, shown.height); ++y) {
        for (int x = std::max(box.left, 0); x < std::min(box.right, shown.width); ++x) {
            const std::uint32_t p = shown.At(x, y);
            // Each channel is compared on its own and the limit is inclusive: with tolerance 6, a
            // channel wanted at 255 passes at 249 and fails at 248.
            const bool near = std::abs(static_cast<int>(p >> 16 & 0xFF) - colour.r) <= tolerance &&
                              std::abs(static_cast<int>(p >> 8 & 0xFF) - colour.g) <= tolerance &&
                              std::abs(static_cast<int>(p & 0xFF) - colour.b) <= tolerance;
            if (near) ++count;
        }
    }
    return count;
}

int PixelsOfSampleImage(const ScreenCapture& shown, const std::string& image, ScreenBox box, int tolerance)
{
    return PixelsNear(shown, ColourOfName(image), box, tolerance);
}
