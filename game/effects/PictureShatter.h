// A picture breaking into tumbling pieces.
#pragma once

#include <string>

class PictureShatter {
public:
    // Breaks the 400 x 300 part of the picture whose top-left corner is
    // (cornerX, cornerY). Not built yet: nothing is shown.
    void StartQuarter(const std::string&, float, float) {}
    // One update of every piece. Not built yet: there are none.
    void Update() {}
};
