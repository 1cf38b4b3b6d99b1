// Reading a decoded world map: the header and the four stage blocks are
// copied out, the image names turned into UTF-8, and the embedded images
// found, each checked against the bytes actually decoded.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "game/play/StageMap.h"

struct EmbeddedImage {
    int index;             // 0..4: cover picture, backgrounds of stages 0..3
    std::string name;      // UTF-8
    const unsigned char* bytes;  // inside the decoded map
    std::size_t size;
};

// The map files of the eight worlds; any other world number is the tutorial.
std::string WorldMapFileName(int world);

// False, with header and blocks zeroed and no images, when the bytes are
// fewer than the fixed layout. Otherwise copies header and blocks, rewrites
// the header's image names as UTF-8 (a name that is not valid code page 932,
// has no NUL or would not fit becomes empty) and lists the images that lie
// wholly inside the bytes. An image whose size runs past the end is missing,
// and so are the ones after it; an image whose name became empty keeps its
// place in the file but is not listed.
bool ReadWorldMap(const unsigned char* data, std::size_t length, StageMapHeader* header, StageBlock* blocks,
                  std::vector<EmbeddedImage>* images);
