// One Ogg Vorbis music track, held whole in memory and streamed by a thread
// of its own: 4096 bytes at a time to the decoder, decoded to 16-bit PCM at
// the player's volume, queued on the wave device in four rotating 128 KB
// buffers. A semaphore of four counts, given back as each buffer finishes,
// keeps at most four queued. The track loops from its start.
#pragma once

#include <ogg/ogg.h>
#include <vorbis/codec.h>

#include <atomic>
#include <cstdint>
#include <string>

#include "platform/win32/Threads.h"
#include "platform/winmm/WaveOut.h"

enum OggPlayerState : std::int32_t {
    OGG_PLAYING = 0,
    OGG_PAUSED = 1,
    OGG_STOPPED = 2,
};

class OggStreamPlayer {
public:
    static constexpr int CHUNK_BYTES = 4096;
    static constexpr int BUFFER_COUNT = 4;
    static constexpr DWORD BUFFER_BYTES = 0x20000;
    static constexpr int CONVERSION_SAMPLES = 4096;
    static constexpr std::int32_t LOOP_COUNT = 0xFFFF;
    // The streaming thread's step, and the longest it waits for a free buffer.
    static constexpr DWORD STREAM_STEP_MS = 100;

    OggStreamPlayer();
    ~OggStreamPlayer();
    OggStreamPlayer(const OggStreamPlayer&) = delete;
    OggStreamPlayer& operator=(const OggStreamPlayer&) = delete;

    // Starts the streaming thread (paused), loads the file, reads the Vorbis
    // headers, opens the wave device and allocates the buffers. 1 / 0.
    int Open(const std::string& name);
    // The thread decodes and queues from now on.
    int Play();
    // Nothing more is decoded; what is queued plays out. Volume becomes 0.
    void Pause();
    int GetState() const;
    // Above 1.0 (or not a number) is refused with 0; applies to PCM decoded from now on.
    int SetVolume(float volume);
    float GetVolume() const;
    // Ends the thread, resets and closes the wave device, frees the buffers and
    // clears the decoder. The file stays until the player is deleted.
    int Stop();

    // The next piece of the file: 1 with 4096 bytes, or 0 with the rest
    // (0 to 4095 bytes) after which the file starts again.
    int ReadChunk(char* destination, int* length);
    // Decodes and queues one buffer: 1, 0 when the track ended and started
    // again, -1 when nothing was queued.
    int FillNextBuffer();

    static unsigned StreamThread(void* player);
    static void WaveOutCallback(HWAVEOUT device, UINT message, DWORD_PTR instance, DWORD_PTR parameter1,
                                DWORD_PTR parameter2);

private:
    int ReadHeaders();
    bool FeedChunk();
    bool DrainDecoded(char* data, DWORD* fill);
    void RestartTrack();
    void ClearDecoder();

    unsigned char* fileBytes_ = nullptr;
    const unsigned char* readPosition_ = nullptr;
    std::int32_t fileSize_ = 0;
    std::int32_t bytesLeft_ = 0;
    vorbis_dsp_state dsp_{};
    vorbis_block block_{};
    ogg_sync_state sync_{};
    ogg_page page_{};
    ogg_stream_state stream_{};
    ogg_packet packet_{};
    vorbis_info info_{};
    vorbis_comment comment_{};
    std::int16_t conversion_[CONVERSION_SAMPLES] = {};
    HWAVEOUT waveOut_ = nullptr;
    WAVEHDR headers_[BUFFER_COUNT] = {};
    HANDLE semaphore_ = nullptr;
    HANDLE thread_ = nullptr;
    std::uint32_t devicePresent_ = 0;
    std::uint32_t decoderReady_ = 0;
    std::int32_t currentBuffer_ = 0;
    std::atomic<std::int32_t> state_{OGG_STOPPED};
    std::int32_t loopsLeft_ = 0;
    std::atomic<float> volume_{1.0f};
    std::uint32_t destroyed_ = 0;

    // Which parts of the decoder are set up, so that a failed open clears them.
    bool syncReady_ = false;
    bool streamReady_ = false;
    bool infoReady_ = false;
    bool dspReady_ = false;
    // The file's last piece went to the page sync since the track last started.
    bool endFed_ = false;
    // The page taken last carries the end-of-stream flag.
    bool pageAtEnd_ = false;
};
