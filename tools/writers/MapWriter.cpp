/*
 * Gathers one world's header, stage blocks and images in memory and lays them out as one buffer
 * for a packed file. The setters can run in any order, the last value set for a place winning, and
 * callers must keep stage and image indices in range. Bytes builds the layout afresh from the
 * current state, and Write passes it on.
 */
#include "tools/writers/MapWriter.h"

#include <cstring>

#include "engine/files/PackedFile.h"
#include "platform/cp932/Cp932.h"

WorldMapBuilder::WorldMapBuilder() : header_(std::make_unique<StageMapHeader>()), blocks_(STAGES_PER_WORLD)
{
    std::memset(static_cast<void*>(header_.get()), 0, sizeof(StageMapHeader));
    std::memset(static_cast<void*>(blocks_.data()), 0, blocks_.size() * sizeof(StageBlock));
    // Has to follow the memset, which would wipe these defaults of 1 to 4.
    for (int q = 0; q < 4; ++q) header_->quadrantPieces[q] = q + 1;
}

void WorldMapBuilder::SetStart(int stage, int column, int row)
{
    Block(stage).header.startColumn = column;
    Block(stage).header.startRow = row;
}

void WorldMapBuilder::SetImage(int index, const std::string& utf8Name, std::vector<unsigned char> bytes)
{
    std::string name;
    // A failed conversion counts as an empty name, which also drops an image set earlier at this
    // index.
    if (!Utf8ToCp932(utf8Name, &name)) name.clear();
    char* field = header_->imageNames[index];
    std::memset(field, 0, MAP_NAME_SIZE);
    // Stopping at MAP_NAME_SIZE - 1 bytes keeps a terminating zero in the cleared field.
    std::memcpy(field, name.data(), std::min(name.size(), MAP_NAME_SIZE - 1));
    images_[index] = name.empty() ? std::vector<unsigned char>() : std::move(bytes);
}

void WorldMapBuilder::SetTile(int stage, int column, int row, std::uint32_t kindWord)
{
    Block(stage).tiles[CellIndex(column, row)] = static_cast<std::int32_t>(kindWord);
}

// The anchor can't be in the last column or row: (3, 5) also fills (4, 5), (3, 6) and (4, 6).
void WorldMapBuilder::PlaceLargeObject(int stage, int column, int row, std::uint32_t kindWord)
{
    SetTile(stage, column, row, kindWord);
    SetTile(stage, column + 1, row, kindWord | OBJECT_RIGHT_COLUMN);
    SetTile(stage, column, row + 1, kindWord | OBJECT_BOTTOM_ROW);
    SetTile(stage, column + 1, row + 1, kindWord | OBJECT_RIGHT_COLUMN | OBJECT_BOTTOM_ROW);
}

std::vector<unsigned char> WorldMapBuilder::Bytes() const
{
    std::vector<unsigned char> out(MAP_IMAGES_OFFSET);
    std::memcpy(out.data(), header_.get(), sizeof(StageMapHeader));
    std::memcpy(out.data() + MAP_BLOCKS_OFFSET, blocks_.data(), blocks_.size() * sizeof(StageBlock));
    for (int i = 0; i < MAP_IMAGES; ++i) {
        const std::uint32_t size = static_cast<std::uint32_t>(images_[i].size());
        // Images are appended without gaps, so the sizes locate them: 10, 0, 5 puts image 2 at
        // MAP_IMAGES_OFFSET + 10. The insert below can move the buffer, hence data() is called
        // anew.
        std::memcpy(out.data() + MAP_IMAGE_SIZES_OFFSET + 4 * i, &size, 4);
        out.insert(out.end(), images_[i].begin(), images_[i].end());
    }
    return out;
}

int WorldMapBuilder::Write(const char* folder, const std::string& fileName) const
{
    const std::vector<unsigned char> bytes = Bytes();
    return PackedFile::Instance()->Write(folder, fileName, bytes.data(), static_cast<int>(bytes.size()));
}
