// Builds world maps in the game's layout: a header, four stage blocks and
// the embedded images, written as a packed file.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/play/StageMap.h"

class WorldMapBuilder {
public:
    WorldMapBuilder();

    StageMapHeader& Header() { return *header_; }
    StageBlock& Block(int stage) { return blocks_[static_cast<std::size_t>(stage)]; }

    void SetStageTime(int stage, float seconds) { header_->stageTime[stage] = seconds; }
    void SetStart(int stage, int column, int row);
    // Image 0 is the cover picture, 1..4 the stage backgrounds. The name is
    // stored in code page 932; an empty name leaves the image out.
    void SetImage(int index, const std::string& utf8Name, std::vector<unsigned char> bytes);
    void SetTile(int stage, int column, int row, std::uint32_t kindWord);
    // A 2x2 object anchored at (column, row): the anchor and its three
    // quarters, marked by the right-column and bottom-row bits.
    void PlaceLargeObject(int stage, int column, int row, std::uint32_t kindWord);

    // The decoded layout.
    std::vector<unsigned char> Bytes() const;
    // Packs it into folder/fileName (the executable's folder when null); 1 when written.
    int Write(const char* folder, const std::string& fileName) const;

private:
    std::unique_ptr<StageMapHeader> header_;
    std::vector<StageBlock> blocks_;
    std::vector<unsigned char> images_[MAP_IMAGES];
};
