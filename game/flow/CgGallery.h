// The picture gallery of cleared worlds.
#pragma once

class CgGallery {
public:
    void Enter();
    // Nonzero on the tick the gallery is left.
    int Update();
    void Draw();
};
