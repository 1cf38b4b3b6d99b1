// Every cell kind the game draws, laid out on a stage where the ball of the
// sample stage never goes: the busy stage of the sample data.
#pragma once

#include "tools/writers/MapWriter.h"

// 2x2 objects on the left of the sample room (columns 4..13), one-cell
// objects on its right (columns 21..31), the overlays 1..8 on the first
// eight objects; the cells the room already holds are left alone. No
// checker or gate is added, and the middle columns 14..20 stay clear, so a
// ball dropped down column 17 meets nothing new, not even a hole's pull.
void PlaceEveryKind(WorldMapBuilder& map, int stage);
