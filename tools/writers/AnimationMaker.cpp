/*
 * Draws placeholder pictures and makes tones, and embeds each in the animation's builder under a
 * name made from the stem. The two kinds are numbered apart, each from 1: for "a.pg8" the first
 * are a_1.png and a_1.WAV.
 */
#include "tools/writers/AnimationMaker.h"

#include <algorithm>

#include "tools/writers/SoundWriter.h"

AnimationMaker::AnimationMaker(const std::string& name) : stem_(name.substr(0, name.rfind('.'))) {}

int AnimationMaker::Image(int width, int height, Look look, const std::string& text, std::optional<Rgba> colour)
{
    return Image({.width = width, .height = height, .look = look, .text = text, .colour = colour});
}

int AnimationMaker::Image(ImageSpec spec)
{
    spec.name = stem_ + "_" + std::to_string(++images_) + ".png";
    if (spec.text.empty()) spec.text = stem_;
    return builder.AddImage(spec.name, DrawPlaceholder(spec));
}

int AnimationMaker::Sound(double frequency, int milliseconds)
{
    const std::string name = stem_ + "_" + std::to_string(++sounds_) + ".WAV";
    return builder.AddSound(name, MakeWavTone(frequency, milliseconds));
}

float Ramp(int k, int last, float from, float to)
{
    // Tested first, so a `last` of 0 gives `to` and is never divided by. Ramp(1, 4, 0, 100) is 25.
    if (last <= 0 || k >= last) return to;
    if (k <= 0) return from;
    return from + (to - from) * static_cast<float>(k) / static_cast<float>(last);
}
