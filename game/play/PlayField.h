// The stage being played: grid, balls, time, bombs, luck and play states.
#pragma once

#include <cstdint>
#include <string>

#include "game/play/StageMap.h"

class PlayField {
public:
    static PlayField* Instance();
    static void DestroyInstance();

    // Loads the map of a world: 0..7 "world1.tqe".."world8.tqe", any other
    // number (the tutorial is -1) "tur.tqe".
    void LoadWorld(int world);
    // Loads the map file beside the executable into the header and the four
    // stage blocks, and hands its images to the texture cache. A map that is
    // missing or damaged leaves header and blocks zero: every stage then has
    // no time, no cells and its start at cell (0, 0).
    void LoadWorldMap(std::string name);

    // One frame of a replay as the attract demo shows it.
    void DrawReplay();

    std::int32_t world = 0;  // 0..7, or -1 for the tutorial
    std::int32_t stage = 0;  // 0..3; 4 once the last stage is cleared
    StageMapHeader mapHeader = {};
    StageBlock stageBlocks[STAGES_PER_WORLD] = {};
    std::uint32_t elapsed[16] = {};  // play time of stage 0..3 of this world, ms
    std::uint32_t timeLeft = 0;      // ms
    std::int32_t cleared[STAGES_PER_WORLD] = {};  // 1 for each stage cleared since the world started

private:
    PlayField() = default;
};
