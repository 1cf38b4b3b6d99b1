// The picture gallery: the ring of nine thumbnails of the world select; a
// world with progress opens its two pictures, the quarters it has not
// uncovered dimmed; the centre opens the tutorial's and the endings' pairs.
#pragma once

#include <cstdint>
#include <string>

#include "game/flow/WorldSelectMenu.h"

// The cover alpha of a progress word: 0.25, replaced by 0.75, 0.675, 0.5 and
// 0 for bits 28, 29, 30 and 31 in turn (the last that applies wins).
float GalleryCoverAlpha(std::uint32_t worldWord);

class CgGallery {
public:
    // Reads the piece tables of the nine maps.
    CgGallery();

    // Cursor on world 1, black, the menu music.
    void Enter();
    // 1 once the gallery has faded out, else 0.
    int Update();
    void Draw();
    // The four pieces of the map file's picture quarters into out; out stays
    // as it was when the map cannot be read or is too short.
    static void ReadPieceTable(const std::string& mapFile, std::int32_t out[4]);
    // Black over the quarter of the entry's pictures that holds the piece.
    void CoverQuadrant(int entry, std::int32_t piece, float halfWidth, float halfHeight, float coverAlpha);

    WorldSelectHead head;
    std::int32_t state = 0;  // 1..17
    float alpha = 0.0f;      // the black over the whole screen: 1 black
    // Per entry, the piece shown in the top-left, top-right, bottom-left and
    // bottom-right quarter.
    std::int32_t pieceTables[WORLD_SELECT_ENTRIES][4] = {};
    std::int32_t centrePair = 0;  // 0 tutorial, 1 world-mode ending, 2 marathon ending

private:
    void DrawGrid();
    void DrawPicture(bool second);
};
