// A picture breaking into tumbling pieces.
#pragma once

#include <string>

class PictureShatter {
public:
    // Breaks the 400 x 300 part of the picture whose top-left corner is
    // (cornerX, cornerY). Not built yet: nothing is shown.
    void StartQuarter(const std::string&, float, float) {}
    // Breaks the whole 800 x 600 picture (the endings). Not built yet.
    void StartFullScreen(const std::string&) {}
    // One update of every piece. Not built yet: there are none.
    void Update() {}
    // Draws every piece. Not built yet: there are none.
    void Draw() {}
};
