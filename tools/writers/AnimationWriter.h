// Builds .pg8 layered animations and .pa8 overlays in the game's layout, for
// the sample data, the tests, the benchmarks and the fuzz seeds. Names and
// texts are given in UTF-8 and stored in code page 932.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/animation/AnimationRecords.h"
#include "engine/animation/OverlayRecords.h"

class AnimationBuilder {
public:
    // The table entry every new layer points at; it is never filled, so an
    // unused layer shows nothing.
    static constexpr std::int32_t EMPTY_RESOURCE = ANIMATION_RESOURCES - 1;

    // Each returns the entry's index in the resource table, or -1 when the
    // table is full or the name has no code page 932 form. Bytes are the
    // unpacked image or sound; they are LZSS-packed into the file.
    int AddImage(const std::string& utf8Name, std::vector<unsigned char> bytes, std::int32_t x = 0,
                 std::int32_t y = 0);
    int AddSound(const std::string& utf8Name, std::vector<unsigned char> bytes);
    // An entry of another type: it has no data, whatever packed size it claims.
    int AddEmpty(std::int32_t type = 0, std::uint32_t claimedPackedSize = 0);

    // False when the text has no code page 932 form or does not fit its field.
    bool SetText(const std::string& utf8);
    bool SetIntro(const std::string& utf8);

    // A picture frame with every layer empty (fully opaque, 100 % scale).
    AnimationFrame& AddPicture();
    // A command frame; false when the text does not fit.
    bool AddCommand(std::int32_t command, std::int32_t a, std::int32_t b, const std::string& utf8Text = {});
    // Layer `index` of a frame showing resource `resource` at (x, y) from the screen centre.
    static AnimationLayer& Place(AnimationFrame& frame, int index, std::int32_t resource, float x, float y,
                                 std::uint32_t alpha = 100, std::int32_t angle = 0, std::int32_t scaleX = 100,
                                 std::int32_t scaleY = 100);

    std::vector<AnimationFrame>& Frames() { return frames_; }
    const AnimationResource& Resource(int index) const { return table_[static_cast<std::size_t>(index)]; }

    std::vector<unsigned char> Bytes() const;

private:
    int Add(std::int32_t type, const std::string& utf8Name, std::vector<unsigned char> bytes, std::int32_t x,
            std::int32_t y);
    AnimationResource table_[ANIMATION_RESOURCES] = {};
    std::vector<unsigned char> data_[ANIMATION_RESOURCES];  // unpacked
    int used_ = 0;
    char text_[ANIMATION_TEXT_SIZE] = {};
    char intro_[ANIMATION_TEXT_SIZE] = {};
    std::vector<AnimationFrame> frames_;
};

class OverlayBuilder {
public:
    // An entry of the image table (which the game keeps but does not draw from).
    bool AddImage(const std::string& utf8Name);
    // A frame of eleven empty layers.
    OverlayFrame& AddFrame();
    // Fills a layer; false when the image name does not fit.
    static bool SetLayer(OverlayLayer& layer, const std::string& utf8Image, const std::int32_t (&source)[4],
                         const std::int32_t (&destination)[4], std::uint8_t opacity = 100, std::uint16_t angle = 0,
                         float scale = 1.0f);

    std::vector<OverlayFrame>& Frames() { return frames_; }
    std::vector<unsigned char> Bytes() const;

private:
    std::vector<std::string> images_;  // code page 932
    std::vector<OverlayFrame> frames_;
};
