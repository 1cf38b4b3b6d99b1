// Every picture reaches the screen through the sprite renderer.
#pragma once

#include <cstdint>

class SpriteRenderer {
public:
    // 0: every draw routine returns at once (the frame step drops the frame).
    std::int32_t drawEnabled = 0;
    // Display width / 800.
    float screenScale = 1.0f;
};
