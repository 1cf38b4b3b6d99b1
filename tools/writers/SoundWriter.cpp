/*
 * Builds sound files wholly in memory, as byte vectors, by two separate paths. The WAV path
 * computes a tone as integers and puts a hand-written RIFF header in front of them, little-endian
 * whatever the host. The Ogg path computes a stereo loop as floats and passes it through
 * libvorbis, whose packets libogg gathers into pages that are appended to the result. No state is
 * kept between calls; the encoder's structures live and are cleared within a single call.
 */
#include "tools/writers/SoundWriter.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

constexpr double PI = 3.14159265358979323846;

// Lowest byte first: 0x1234 in 2 bytes becomes 34 12. The value has 32 bits, so bytes must not
// exceed 4.
void PutLe(std::vector<unsigned char>& out, std::uint32_t value, int bytes)
{
    for (int k = 0; k < bytes; ++k) out.push_back(static_cast<unsigned char>(value >> (8 * k)));
}

// Reads exactly four characters, so shorter tags need their padding space, as in "fmt ".
void PutTag(std::vector<unsigned char>& out, const char* tag)
{
    for (int k = 0; k < 4; ++k) out.push_back(static_cast<unsigned char>(tag[k]));
}

// A page only points into memory owned by the ogg stream, so it is copied out before the next call
// on that stream.
void AppendPage(std::vector<unsigned char>& out, const ogg_page& page)
{
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

}  // namespace

// The bits must be 8 or 16, since the header sizes follow from them while the sample loop writes
// either one or two bytes. Values are not clamped.
std::vector<unsigned char> MakeWav(const WavFormat& format, const std::vector<int>& samples)
{
    const std::uint32_t bytesPerSample = static_cast<std::uint32_t>(format.bits / 8);
    // The samples already count every channel, so channels is no factor here.
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(samples.size()) * bytesPerSample;
    const std::uint32_t listBytes = format.listChunk ? 12 : 0;
    std::vector<unsigned char> out;
    PutTag(out, "RIFF");
    // Counts all that follows this field, pad byte included. Three 8-bit samples without a LIST
    // chunk give 4 + 24 + 0 + 8 + 3 + 1 = 40, in a file of 48 bytes.
    PutLe(out, 4 + 24 + listBytes + 8 + dataBytes + (dataBytes & 1), 4);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    PutLe(out, 16, 4);
    PutLe(out, 1, 2);  // PCM
    PutLe(out, static_cast<std::uint32_t>(format.channels), 2);
    PutLe(out, static_cast<std::uint32_t>(format.rate), 4);
    PutLe(out, static_cast<std::uint32_t>(format.rate * format.channels) * bytesPerSample, 4);
    PutLe(out, static_cast<std::uint32_t>(format.channels) * bytesPerSample, 2);
    PutLe(out, static_cast<std::uint32_t>(format.bits), 2);
    if (format.listChunk) {
        PutTag(out, "LIST");
        PutLe(out, 4, 4);
        PutTag(out, "INFO");
    }
    PutTag(out, "data");
    PutLe(out, dataBytes, 4);
    for (int v : samples) {
        if (format.bits == 8) out.push_back(static_cast<unsigned char>(v));
        else PutLe(out, static_cast<std::uint32_t>(v) & 0xFFFF, 2);
    }
    // RIFF chunks start at even offsets; the pad byte is not part of the data chunk's own size.
    if (dataBytes & 1) out.push_back(0);
    return out;
}

std::vector<unsigned char> WavWithoutRiffHeader()
{
    return {0x57, 0x41, 0x56, 0x45, 0x66, 0x6d, 0x74, 0x20, 0x10, 0x00, 0x00, 0x00, 0x01, 0x00,
            0x02, 0x00, 0x44, 0xac, 0x00, 0x00, 0x10, 0xb1, 0x02, 0x00, 0x04, 0x00, 0x10, 0x00,
            0x64, 0x61, 0x74, 0x61, 0x00, 0x00, 0x59, 0xc6, 0x59, 0x59, 0x00, 0x00, 0x00, 0x00,
            0x28, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xfb};
}

std::vector<unsigned char> MakeWavTone(double frequency, int milliseconds)
{
    constexpr int RATE = 22050;
    // 100 ms gives 2205 samples. The product is an int, which limits milliseconds to about 97000;
    // a negative length gives a file with no samples.
    const int count = RATE * milliseconds / 1000;
    const int fade = RATE / 100;
    std::vector<int> samples(static_cast<std::size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i) {
        double envelope = 1.0;
        if (i < fade) envelope = static_cast<double>(i) / fade;
        // Where both fades apply, this one wins. From 440 samples up they don't overlap, and the
        // tone rises from 0 and ends at 1/220 of its level, avoiding clicks.
        if (count - i < fade) envelope = static_cast<double>(count - i) / fade;
        const double v = 0.35 * envelope * std::sin(2 * PI * frequency * i / RATE);
        samples[static_cast<std::size_t>(i)] = static_cast<int>(std::lround(v * 32767));
    }
    return MakeWav(WavFormat{RATE, 1, 16, false}, samples);
}

std::vector<unsigned char> EncodeOgg(const std::vector<float>& interleaved, int channels, int rate, float quality,
                                     const std::string& comment)
{
    std::vector<unsigned char> out;
    if (channels <= 0) return out;
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, channels, rate, quality) != 0) {
        vorbis_info_clear(&info);
        return out;
    }
    vorbis_comment comments;
    vorbis_comment_init(&comments);
    if (!comment.empty()) vorbis_comment_add_tag(&comments, "COMMENT", comment.c_str());
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 0x5653);

    ogg_packet header, commentHeader, codeHeader;
    vorbis_analysis_headerout(&dsp, &comments, &header, &commentHeader, &codeHeader);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentHeader);
    ogg_stream_packetin(&stream, &codeHeader);
    // Flushing, unlike pageout, closes a page even when it is not full, so the audio starts on a
    // fresh page as Vorbis requires.
    ogg_page page;
    while (ogg_stream_flush(&stream, &page) != 0) AppendPage(out, page);

    // Rounds down, so an incomplete last frame is dropped.
    const std::size_t frames = interleaved.size() / static_cast<std::size_t>(channels);
    std::size_t done = 0;
    bool finished = false;
    while (!finished) {
        // 2500 frames go in as 1024, 1024 and 452; the next round gets 0, which tells the encoder
        // to finish.
        const std::size_t n = std::min<std::size_t>(1024, frames - done);
        if (n == 0) {
            vorbis_analysis_wrote(&dsp, 0);  // end of stream
        } else {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
            for (std::size_t i = 0; i < n; ++i) {
                for (int c = 0; c < channels; ++c) {
                    buffer[c][i] = interleaved[(done + i) * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)];
                }
            }
            vorbis_analysis_wrote(&dsp, static_cast<int>(n));
            done += n;
        }
        // Takes out every block that is ready before more input goes in. The loop outside ends
        // only once the page marked as the stream's last has been appended.
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0) {
                    AppendPage(out, page);
                    if (ogg_page_eos(&page)) finished = true;
                }
            }
        }
    }
    // The block and the dsp state refer to the structures set up before them, so info is cleared
    // last.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comments);
    vorbis_info_clear(&info);
    return out;
}

std::vector<unsigned char> MakeOggLoop(const double frequencies[3], double seconds)
{
    constexpr int RATE = 44100;
    const long total = static_cast<long>(seconds * RATE);
    // At least 1, because t is divided by it even when there are fewer than six samples.
    const long step = std::max(total / 6, 1L);  // six notes: up the chord and back
    std::vector<float> samples(static_cast<std::size_t>(std::max(total, 0L)) * 2);
    for (long t = 0; t < total; ++t) {
        // Division can leave a few samples over: with 44105 in all, step is 7350 and t = 44100
        // would give note 6, hence the cap.
        const int note = static_cast<int>(std::min<long>(t / step, 5));
        // Notes 0 to 5 take the frequencies 0, 1, 2, 2, 1, 0.
        const double f = frequencies[note < 3 ? note : 5 - note];
        // Half a sine wave per note: silent where the frequency changes and near silent at the
        // loop's seam, so neither clicks.
        const double envelope = std::sin(PI * static_cast<double>(t % step) / static_cast<double>(step));
        const double v = 0.3 * envelope * std::sin(2 * PI * f * static_cast<double>(t) / RATE);
        samples[static_cast<std::size_t>(t) * 2] = static_cast<float>(v);
        samples[static_cast<std::size_t>(t) * 2 + 1] = static_cast<float>(v * 0.8);
    }
    return EncodeOgg(samples, 2, RATE, 0.1f);
}
