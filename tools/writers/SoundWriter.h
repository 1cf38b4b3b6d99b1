// Placeholder sounds: short WAV tones and Ogg Vorbis loops.
#pragma once

#include <string>
#include <vector>

struct WavFormat {
    int rate = 44100;
    int channels = 2;
    int bits = 16;           // 8 (unsigned) or 16 (signed)
    bool listChunk = false;  // a LIST chunk before the data, as editors write
};

// A PCM WAV file; samples are interleaved, in the file's own range (0..255
// for 8 bits).
std::vector<unsigned char> MakeWav(const WavFormat& format, const std::vector<int>& samples);

// Found by fuzzing: a WAV file's chunks without the RIFF header in front
// ("WAVE" first), its data chunk claiming about 3.3 GB. SDL's reader takes
// such bytes as a WAV file.
std::vector<unsigned char> WavWithoutRiffHeader();

// A 16-bit mono PCM WAV file at 22050 Hz: a tone of the frequency with a
// short fade at both ends.
std::vector<unsigned char> MakeWavTone(double frequency, int milliseconds);

// Encodes interleaved float samples (-1..1) as an Ogg Vorbis file, variable
// bitrate at the quality given (-0.1..1); a comment pads the headers when
// given. Empty when the encoder refuses the format.
std::vector<unsigned char> EncodeOgg(const std::vector<float>& interleaved, int channels, int rate,
                                     float quality = 0.4f, const std::string& comment = "");

// An Ogg Vorbis file (44100 Hz stereo) of a slow arpeggio over the three
// frequencies, seconds long, ending where it began so that it loops.
// Empty when the encoder fails.
std::vector<unsigned char> MakeOggLoop(const double frequencies[3], double seconds);
