// The sample data's animations: a .pg8 for every animation name the game
// plays and a .pa8 for every overlay, with placeholder pictures placed and
// sized where the game draws them, lengths that fit what the game waits for,
// tones where an animation sounds, and tutorial scripts a player passes with
// the decide key.
#pragma once

#include <string>
#include <vector>

#include "tools/writers/Placeholder.h"
#include "tools/writers/SampleData.h"

// Every animation and overlay, built.
std::vector<SampleResource> SampleAnimations();
// Their names, in the same order, without building them.
std::vector<std::string> SampleAnimationNames();
// One of them built; empty for a name that is not among them.
std::vector<unsigned char> SampleAnimation(const std::string& name);
// The images the overlays draw, which they take from the archive by name.
std::vector<ImageSpec> OverlayImageSpecs();
