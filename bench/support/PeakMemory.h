// The process's resident memory and its high-water mark, from the kernel:
// everything counts, whichever library allocated it.
#pragma once

#include <cstddef>

namespace bench_support {

// Sets the high-water mark back to what is resident now. False where the
// kernel does not allow it (the peak is then the whole run's).
bool ResetPeakMemory();
std::size_t ResidentBytes();
std::size_t PeakResidentBytes();

}  // namespace bench_support
