// Placeholder sounds: short WAV tones and Ogg Vorbis loops.
#pragma once

#include <vector>

// A 16-bit mono PCM WAV file at 22050 Hz: a tone of the frequency with a
// short fade at both ends.
std::vector<unsigned char> MakeWavTone(double frequency, int milliseconds);

// An Ogg Vorbis file (44100 Hz stereo) of a slow arpeggio over the three
// frequencies, seconds long, ending where it began so that it loops.
// Empty when the encoder fails.
std::vector<unsigned char> MakeOggLoop(const double frequencies[3], double seconds);
