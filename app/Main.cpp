// The program's entry. The command line is not used.
#include <cstdio>
#include <cstdlib>

#include "app/Shell.h"

int main()
{
    // VSK_TRACE=1 reports each step of the shut-down on stderr.
    if (std::getenv("VSK_TRACE") != nullptr) {
        Shell().trace = [](const char* step) { std::fprintf(stderr, "shutdown: %s\n", step); };
    }
    return WinMain(nullptr, nullptr, nullptr, SW_SHOWNORMAL);
}
