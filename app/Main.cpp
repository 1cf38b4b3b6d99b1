// The program's entry. The command line is not used.
#include <cstdio>
#include <cstdlib>

#include "app/Shell.h"

int main()
{
    // VSK_TRACE=1 reports each change of the game's state, of world mode's
    // and marathon's phase, of the play field's state and pause in those and
    // in the attract demo, and of the back buffer's size, and each step of
    // the shut-down, on stderr.
    if (std::getenv("VSK_TRACE") != nullptr) {
        Shell().trace = [](const char* step) { std::fprintf(stderr, "shutdown: %s\n", step); };
        Shell().stateTrace = [](std::int32_t state) { std::fprintf(stderr, "state: %d\n", static_cast<int>(state)); };
        Shell().phaseTrace = [](std::int32_t phase) { std::fprintf(stderr, "phase: %d\n", static_cast<int>(phase)); };
        Shell().playTrace = [](std::int32_t state) { std::fprintf(stderr, "play: %d\n", static_cast<int>(state)); };
        Shell().pauseTrace = [](std::int32_t paused) { std::fprintf(stderr, "pause: %d\n", static_cast<int>(paused)); };
        Shell().backBufferTrace = [](unsigned width, unsigned height) {
            std::fprintf(stderr, "back buffer: %ux%u\n", width, height);
        };
    }
    const int exitCode = WinMain(nullptr, nullptr, nullptr, SW_SHOWNORMAL);
    // A start-up that failed (no window, no device) says so to the shell.
    return Shell().started ? exitCode : EXIT_FAILURE;
}
