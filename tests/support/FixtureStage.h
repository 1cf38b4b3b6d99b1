// The committed stage of the replay fixture, as text: its stage time, start
// cell and checker count, then every cell whose kind word is not 0.
#pragma once

#include <istream>
#include <ostream>

#include "tools/writers/MapWriter.h"

void WriteStageText(const WorldMapBuilder& map, std::ostream& out);
// Into stage 0 of the map; false on a line it does not know or a cell off the grid.
bool ReadStageText(std::istream& in, WorldMapBuilder& map);
