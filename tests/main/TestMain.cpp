// The entry of every test program: headless SDL drivers unless the caller
// chose others, and the sanitizers' defaults, also for the programs it starts.
#include <gtest/gtest.h>

#include <cstdlib>

// The leak checker's reading of dynamic TLS blocks (Mesa's, on the main
// thread) takes bogus ranges from this system's C library and crashes its
// tracer at exit; our own code keeps nothing there.
extern "C" const char* __asan_default_options() { return "detect_leaks=1:intercept_tls_get_addr=0"; }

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
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
