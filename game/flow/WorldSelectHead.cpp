/*
 * Fills a select head from the save: the top two bits of each entry's fourth stage, and three
 * completion flags in bits 31 to 29.
 */
#include "game/flow/WorldSelectHead.h"

#include "game/flow/SaveData.h"

void WorldSelectHead::LoadProgress(const SaveData& save)
{
    for (int i = 0; i < WORLD_ENTRIES; ++i) worldWords[i] = save.stageFlags[i][3] & 0xC0000000u;
    flags = ((save.marathonCompleted & COMPLETED) != 0 ? FLAG_MARATHON_COMPLETED : 0) |
            ((save.worldModeCompleted & COMPLETED) != 0 ? FLAG_WORLD_MODE_COMPLETED : 0) |
            (save.stageFlags[8][3] != 0 ? FLAG_TUTORIAL_CLEARED : 0);
}
