/*
 * Scans the process's own memory map for graphics driver libraries and pins each one it finds, so
 * that it stays mapped until the process ends.
 */
#include <dlfcn.h>

#include <fstream>
#include <set>
#include <string>

#include "platform/win32/WindowInternal.h"

namespace platform_internal {

void KeepDriverLoaded()
{
    static std::set<std::string> kept;
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        const auto slash = line.find('/');
        if (slash == std::string::npos) continue;
        const std::string path = line.substr(slash);
        static const char* const drivers[] = {"_dri.so", "libgallium", "libLLVM", "libEGL", "libGL"};
        bool driver = false;
        for (const char* d : drivers) driver = driver || path.find(d) != std::string::npos;
        if (!driver) continue;
        // RTLD_NOLOAD touches only a library already loaded, and RTLD_NODELETE keeps a later
        // dlclose from unmapping it. A library has several lines in the map, so the set skips
        // repeats.
        if (kept.insert(path).second) dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    }
}

}  // namespace platform_internal
