// The sample data set: a placeholder for every image, sound and music name
// the game asks for, packed into the archive, and playable world maps, so
// that the game runs where no original data is present.
#pragma once

#include <string>
#include <vector>

#include "tools/writers/ArchiveWriter.h"
#include "tools/writers/MapWriter.h"

struct SampleResource {
    std::string name;  // UTF-8
    std::vector<unsigned char> bytes;
};

// Every image (PNG), sound effect (WAV), music track (Ogg Vorbis) and
// animation (.pg8, .pa8), in that order.
std::vector<SampleResource> SampleResources();
// Their names alone, in the same order.
std::vector<std::string> SampleResourceNames();

// The map of a world, 0..7, or the tutorial (any other number): four stages
// walled in, each with a start cell, checkers, a goal gate and item blocks,
// and its cover picture and four backgrounds embedded. The first stage also
// shows every kind of cell, away from the ball's way.
WorldMapBuilder BuildSampleWorld(int world);

// Writes "vsk1000.pr6", "world1.tqe" ... "world8.tqe" and "tur.tqe" into the
// folder; with windowedSave also a fresh "vsk1000.dat" that starts the game
// in a window, unless a save is already there. False, with a message in
// error, when anything could not be written.
bool WriteSampleData(const std::string& folder, bool windowedSave, std::string* error);
