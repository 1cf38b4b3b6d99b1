// The pieces of broken blocks: four per block, bursting from the block's
// place on the screen, falling and tumbling until they leave the screen.
// They move in pixels of the 800 x 600 screen and do not turn with the board.
#pragma once

#include <cstdint>
#include <list>

struct DebrisPiece {
    std::int32_t type;  // 1..4: the piece's picture
    float x;            // screen position of the piece's centre
    float y;
    float vx;  // pixels per update
    float vy;
    float spin;  // degrees

    void Draw() const;
};

class BlockDebris {
public:
    BlockDebris() = default;

    // The four pieces of one block broken at screen point (x, y).
    void Spawn(float x, float y);
    // One update of every piece, at the tick's frame time; pieces that have
    // left the screen are deleted.
    void Update();
    // Every piece, in the order spawned.
    void Draw() const;
    // Deletes every piece.
    void Clear() { pieces.clear(); }

    std::list<DebrisPiece> pieces;  // in the order spawned
};
