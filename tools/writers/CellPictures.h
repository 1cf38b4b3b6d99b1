// The pictures the game draws for the cells: every still image and
// animation some cell kind shows in some state, each with the silhouette of
// what the ball meets in that kind.
#pragma once

#include <string>
#include <vector>

#include "tools/writers/Placeholder.h"

struct CellPicture {
    std::string name;
    bool animated;  // an animation drawn at the object's centre, else an image laid on its quad
    int size;       // the quad's: 64 for a one-cell object, 128 for a 2x2 one
    CellSilhouette silhouette;
};

// In the order of the kinds that show them.
const std::vector<CellPicture>& CellPictures();
// The silhouette of the picture of that name; a solid square for a name no cell shows.
CellSilhouette CellSilhouetteOf(const std::string& name);
