/*
 * Reads single lines of the kernel's status text for this process, and resets the peak by writing
 * to clear_refs. A line that can't be read gives 0 bytes.
 */
#include "bench/support/PeakMemory.h"

#include <cstdio>
#include <cstring>

namespace bench_support {

namespace {

// A "Key:   1234 kB" line of /proc/self/status, in bytes.
std::size_t StatusBytes(const char* key)
{
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (f == nullptr) return 0;
    char line[256];
    std::size_t bytes = 0;
    const std::size_t keyLength = std::strlen(key);
    while (std::fgets(line, sizeof line, f) != nullptr) {
        // The colon must follow at once, so a key that merely begins a longer name does not match.
        if (std::strncmp(line, key, keyLength) == 0 && line[keyLength] == ':') {
            unsigned long long kb = 0;
            if (std::sscanf(line + keyLength + 1, "%llu", &kb) == 1) bytes = static_cast<std::size_t>(kb) * 1024;
            break;
        }
    }
    std::fclose(f);
    return bytes;
}

}  // namespace

bool ResetPeakMemory()
{
    std::FILE* f = std::fopen("/proc/self/clear_refs", "w");
    if (f == nullptr) return false;
    const bool ok = std::fputs("5", f) >= 0;
    // The write is buffered, so a refusal may show only when fclose flushes it.
    return std::fclose(f) == 0 && ok;
}

std::size_t ResidentBytes() { return StatusBytes("VmRSS"); }

std::size_t PeakResidentBytes() { return StatusBytes("VmHWM"); }

}  // namespace bench_support
