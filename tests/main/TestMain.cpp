// The entry of every test program: headless SDL drivers unless the caller
// chose others, and the sanitizers' defaults, also for the programs it starts.
// Each case runs in a process of its own, under CTest and when the program is
// started by hand.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/d3d8/D3D8Testing.h"
#include "tests/support/CaseProcesses.h"

// The leak checker's scan of dynamically loaded libraries' thread-local blocks
// reads a stale block address of the GL driver's now and then and crashes at
// exit; those blocks hold nothing of ours.
#define VSK_ASAN_OPTIONS "detect_leaks=1:intercept_tls_get_addr=0"

extern "C" const char* __asan_default_options() { return VSK_ASAN_OPTIONS; }

extern "C" const char* __lsan_default_suppressions()
{
    // The system's libraries that keep a little memory until exit: as in tests/lsan.supp.
    return "leak:libSDL2\nleak:libEGL\nleak:libGLX\nleak:libGL.so\nleak:libgallium\nleak:_dri.so\n"
           "leak:libLLVM\nleak:libasound\nleak:libdbus\nleak:libfontconfig\n";
}

extern "C" const char* __ubsan_default_options() { return "print_stacktrace=1"; }

int main(int argc, char** argv)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // Programs the tests start (the game, the sample data maker) skip the same leaks.
    setenv("LSAN_OPTIONS", "suppressions=" VSK_SOURCE_DIR "/tests/lsan.supp", 0);
    setenv("ASAN_OPTIONS", VSK_ASAN_OPTIONS, 0);
    // Tests present as fast as they draw; the one that checks the pacing turns it on.
    platform_testing::PacePresents(false);
    const std::vector<std::string> arguments(argv, argv + argc);
    ::testing::InitGoogleTest(&argc, argv);
    const int each = RunCasesInOwnProcesses(arguments);
    if (each >= 0) return each;
    return RUN_ALL_TESTS();
}
