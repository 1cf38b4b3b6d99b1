/*
 * Makes the stage current, hands the field its block and fills each grid cell from the block's
 * tiles, the other members zero.
 */
#include "tests/support/StageOnGrid.h"

void PutStageOnGrid(PlayField* field, WorldMapBuilder& map, int stage)
{
    field->stage = stage;
    field->stageBlocks[stage] = map.Block(stage);
    for (int i = 0; i < GRID_CELLS; ++i) field->grid[i] = {static_cast<std::uint32_t>(map.Block(stage).tiles[i]), 0, 0, 0, 0};
}
