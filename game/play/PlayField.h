// The stage being played: grid, balls, time, bombs, luck and play states.
#pragma once

class PlayField {
public:
    static PlayField* Instance();
    static void DestroyInstance();

    // One frame of a replay as the attract demo shows it.
    void DrawReplay();

private:
    PlayField() = default;
};
