// The name entry for a new record holder.
#pragma once

#include <cstdint>

class NameEntryScreen {
public:
    // The entered name codes, then 0 (blank) in every word left. No name
    // can be entered yet: the name is blank.
    void CopyName(std::uint32_t out[10]) const
    {
        for (int k = 0; k < 10; ++k) out[k] = 0;
    }
};
