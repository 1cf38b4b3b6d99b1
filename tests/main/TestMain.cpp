// The entry of every test program: headless SDL drivers unless the caller
// chose others, and the sanitizers' defaults.
#include <gtest/gtest.h>

#include <cstdlib>

extern "C" const char* __asan_default_options()
{
    // Full unwinding, so that leaks inside system libraries are attributed to them.
    return "detect_leaks=1:fast_unwind_on_malloc=0";
}

extern "C" const char* __lsan_default_suppressions()
{
    // SDL's video and audio start-up (Mesa's EGL and GL drivers, ALSA), D-Bus
    // and fontconfig keep a little memory until exit.
    return "leak:libSDL2\nleak:libdbus\nleak:libfontconfig\n";
}

extern "C" const char* __ubsan_default_options() { return "print_stacktrace=1"; }

int main(int argc, char** argv)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
