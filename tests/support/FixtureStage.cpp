/*
 * Writes stage 0 of a map as lines of a keyword and numbers, and reads such lines back into stage
 * 0. Cells of kind 0 are left out and the reader clears nothing, so the map it fills should start
 * with an empty grid.
 */
#include "tests/support/FixtureStage.h"

#include <sstream>
#include <string>

void WriteStageText(const WorldMapBuilder& map, std::ostream& out)
{
    // Needed to call the map's accessors here; the function only reads through them.
    WorldMapBuilder& m = const_cast<WorldMapBuilder&>(map);
    const StageHeader& header = m.Block(0).header;
    out << "time " << m.Header().stageTime[0] << "\nstart " << header.startColumn << ' ' << header.startRow
        << "\ncheckers " << header.checkerCount << '\n';
    for (int r = 0; r < GRID_SIZE; ++r) {
        for (int c = 0; c < GRID_SIZE; ++c) {
            const std::int32_t kind = m.Block(0).tiles[CellIndex(c, r)];
            // Unsigned, to match the reader: a kind of -1 is written as 4294967295.
            if (kind != 0) out << "cell " << c << ' ' << r << ' ' << static_cast<std::uint32_t>(kind) << '\n';
        }
    }
}

bool ReadStageText(std::istream& in, WorldMapBuilder& map)
{
    bool any = false;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string word;
        fields >> word;
        if (word == "time") {
            float seconds = 0;
            fields >> seconds;
            map.SetStageTime(0, seconds);
        } else if (word == "start") {
            int c = 0, r = 0;
            fields >> c >> r;
            map.SetStart(0, c, r);
        } else if (word == "checkers") {
            fields >> map.Block(0).header.checkerCount;
        } else if (word == "cell") {
            int c = 0, r = 0;
            std::uint32_t kind = 0;
            fields >> c >> r >> kind;
            // Lines before a bad one have already changed the map when this returns false.
            if (!fields || c < 0 || c >= GRID_SIZE || r < 0 || r >= GRID_SIZE) return false;
            map.SetTile(0, c, r, kind);
            any = true;
        } else {
            return false;
        }
    }
    // Text without a single cell line counts as a failure, even if its other lines were read.
    return any;
}
