// Puts a stage built with the map writer straight onto the play field's
// grid, as a stage start copies it, for tests that need cells but no file.
#pragma once

#include <cstdint>

#include "game/play/PlayField.h"
#include "tools/writers/MapWriter.h"

void PutStageOnGrid(PlayField* field, WorldMapBuilder& map, int stage = 0);

// A single-cell object: the kind with the one-cell bit.
inline std::uint32_t SingleCellKind(int kind) { return static_cast<std::uint32_t>(kind) | SINGLE_CELL_OBJECT; }
