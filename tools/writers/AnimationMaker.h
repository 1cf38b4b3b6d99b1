// Building one sample animation: placeholder pictures and tones embedded
// under names of their own (the animation's name and a number), and layers
// placed on its frames.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/writers/AnimationWriter.h"
#include "tools/writers/Placeholder.h"

class AnimationMaker {
public:
    explicit AnimationMaker(const std::string& name);

    // Embeds a placeholder of the look (the animation's name drawn, unless
    // text says otherwise); its table index.
    int Image(int width, int height, Look look, const std::string& text = {}, std::optional<Rgba> colour = {});
    // The same for a placeholder described in full; its name is the maker's.
    int Image(ImageSpec spec);
    // Embeds a short tone; its table index.
    int Sound(double frequency, int milliseconds);

    AnimationFrame& Picture() { return builder.AddPicture(); }
    // Layer `index` of the frame showing table entry `resource`.
    static AnimationLayer& Show(AnimationFrame& frame, int index, int resource, float x = 0.0f, float y = 0.0f,
                                std::uint32_t alpha = 100, std::int32_t angle = 0, std::int32_t scale = 100)
    {
        return AnimationBuilder::Place(frame, index, resource, x, y, alpha, angle, scale, scale);
    }

    std::vector<unsigned char> Bytes() const { return builder.Bytes(); }
    // The name without its extension.
    const std::string& Stem() const { return stem_; }

    AnimationBuilder builder;

private:
    std::string stem_;
    int images_ = 0;
    int sounds_ = 0;
};

// A value going from `from` to `to` as k goes from 0 to last (held outside).
float Ramp(int k, int last, float from, float to);

// The tutorial's pages: picture, text script and the shared background.
std::vector<unsigned char> MakeTutorialPicture(int page);
std::vector<unsigned char> MakeTutorialText(int page);
std::vector<unsigned char> MakeTutorialBackground();
