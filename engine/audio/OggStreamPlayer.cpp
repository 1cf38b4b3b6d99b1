/*
 * Streams an Ogg Vorbis file held in memory to a waveOut device, looping it. Open loads the bytes,
 * reads the headers, opens the device and allocates the buffers; Play and Pause only change an
 * atomic state. A thread started by Open watches that state and calls FillNextBuffer, which
 * decodes into the next buffer and queues it. A semaphore counts the free buffers: the thread
 * takes one before filling, and the device callback gives it back when the buffer has played. Stop
 * ends the thread before it releases the device and decoder.
 */
#include "engine/audio/OggStreamPlayer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/audio/AudioResources.h"
#include "platform/win32/Win32.h"

namespace {

// float sample -> 16 bits: scaled, truncated toward zero and clamped, then
// the volume applied and truncated again.
std::int16_t ToSample(float sample, float volume)
{
    float scaled = sample * 32767.0f;
    // NaN would pass through the clamp, and converting it to int is undefined. As an example, 0.5
    // scales to 16383.5, is cut to 16383, and at volume 0.4 gives 6553.
    if (std::isnan(scaled)) scaled = 0.0f;
    const int level = static_cast<int>(std::clamp(scaled, -32768.0f, 32767.0f));
    float out = static_cast<float>(level) * volume;
    if (std::isnan(out)) out = 0.0f;
    return static_cast<std::int16_t>(static_cast<int>(std::clamp(out, -32768.0f, 32767.0f)));
}

}  // namespace

OggStreamPlayer::OggStreamPlayer()
{
    // Starts at its maximum, since every buffer is free.
    semaphore_ = CreateSemaphoreA(nullptr, BUFFER_COUNT, BUFFER_COUNT, nullptr);
    devicePresent_ = waveOutGetNumDevs() != 0 ? 1 : 0;
}

OggStreamPlayer::~OggStreamPlayer()
{
    if (destroyed_) return;
    destroyed_ = 1;
    // Has to come first: the thread reads the file bytes, and both the thread and the callback use
    // the semaphore.
    Stop();
    delete[] fileBytes_;
    fileBytes_ = nullptr;
    if (semaphore_ != nullptr) CloseHandle(semaphore_);
    semaphore_ = nullptr;
}

// Returns 1 for a full chunk and 0 for the file's last piece, which is still valid data of the
// given length. A file of two and a half chunks gives 1, 1, then 0 with half a chunk, and is
// rewound. Without a file the length is not written, so callers set it to 0 beforehand.
int OggStreamPlayer::ReadChunk(char* destination, int* length)
{
    if (fileBytes_ == nullptr || fileSize_ <= 0) return 0;
    if (bytesLeft_ >= CHUNK_BYTES) {
        std::memcpy(destination, readPosition_, CHUNK_BYTES);
        readPosition_ += CHUNK_BYTES;
        bytesLeft_ -= CHUNK_BYTES;
        *length = CHUNK_BYTES;
        return 1;
    }
    std::memcpy(destination, readPosition_, static_cast<std::size_t>(bytesLeft_));
    *length = bytesLeft_;
    readPosition_ = fileBytes_;
    bytesLeft_ = fileSize_;
    loopsLeft_ -= 1;
    return 0;
}

int OggStreamPlayer::Open(const std::string& name)
{
    if (!devicePresent_ || semaphore_ == nullptr) return 0;
    if (thread_ == nullptr) {
        // The paused state is set before the thread exists, so the thread idles until Play while
        // the rest of Open runs.
        state_.store(OGG_PAUSED);
        thread_ = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, StreamThread, this, 0, nullptr));
        if (thread_ == nullptr) return 0;
    }
    if (state_.load() == OGG_PLAYING) return 0;
    // A player plays one file: a second open would lose the first decoder.
    if (decoderReady_) return 0;

    int size = 0;
    unsigned char* bytes = LoadAudioResource(name, &size);
    if (bytes == nullptr) return 0;
    delete[] fileBytes_;
    fileBytes_ = bytes;
    fileSize_ = std::max(size, 0);
    loopsLeft_ = LOOP_COUNT;
    readPosition_ = fileBytes_;
    bytesLeft_ = fileSize_;

    if (!ReadHeaders()) {
        ClearDecoder();
        return 0;
    }
    if (vorbis_synthesis_init(&dsp_, &info_) != 0) {
        ClearDecoder();
        return 0;
    }
    vorbis_block_init(&dsp_, &block_);
    // Set only after both inits, so that ClearDecoder does not clear a decoder that was never set
    // up.
    dspReady_ = true;
    decoderReady_ = 1;
    endFed_ = false;
    pageAtEnd_ = false;

    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = static_cast<WORD>(std::min(info_.channels, 0xFFFF));
    format.nSamplesPerSec = static_cast<DWORD>(info_.rate);
    format.wBitsPerSample = 16;
    // Samples are 16 bits, so stereo has 4 bytes per frame, and 44100 Hz gives 176400 bytes per
    // second.
    format.nBlockAlign = static_cast<WORD>(format.nChannels * 2);
    format.nAvgBytesPerSec = static_cast<DWORD>(std::uint64_t(format.nBlockAlign) * format.nSamplesPerSec);
    format.cbSize = 0;
    if (waveOutOpen(&waveOut_, WAVE_MAPPER, &format, reinterpret_cast<DWORD_PTR>(&WaveOutCallback),
                    reinterpret_cast<DWORD_PTR>(this), CALLBACK_FUNCTION | WAVE_ALLOWSYNC) != MMSYSERR_NOERROR) {
        // The null handle makes FillNextBuffer return -1, so nothing is decoded for a device that
        // did not open.
        waveOut_ = nullptr;
        return 0;
    }
    for (WAVEHDR& header : headers_) {
        header = WAVEHDR{};
        // Owned by the header until Stop deletes it.
        header.lpData = new char[BUFFER_BYTES];
    }
    return 1;
}

// The identification header from the first page, then the comment and setup
// headers from the pages that follow.
int OggStreamPlayer::ReadHeaders()
{
    ogg_sync_init(&sync_);
    // Each ready flag is set right after its init call, so that ClearDecoder undoes just the steps
    // reached when a later one fails.
    syncReady_ = true;
    char* buffer = ogg_sync_buffer(&sync_, CHUNK_BYTES);
    int length = 0;
    if (buffer == nullptr || ReadChunk(buffer, &length) == 0) return 0;
    if (ogg_sync_wrote(&sync_, length) != 0) return 0;
    if (ogg_sync_pageout(&sync_, &page_) != 1) return 0;
    if (ogg_stream_init(&stream_, ogg_page_serialno(&page_)) != 0) return 0;
    streamReady_ = true;
    vorbis_info_init(&info_);
    vorbis_comment_init(&comment_);
    infoReady_ = true;
    if (ogg_stream_pagein(&stream_, &page_) < 0) return 0;
    if (ogg_stream_packetout(&stream_, &packet_) != 1) return 0;
    if (vorbis_synthesis_headerin(&info_, &comment_, &packet_) < 0) return 0;

    int headers = 0;
    while (headers < 2) {
        while (headers < 2) {
            const int p = ogg_sync_pageout(&sync_, &page_);
            // 0 means the sync layer needs more bytes; a negative result means it skipped some to
            // find a page, so asking again is enough.
            if (p == 0) break;
            if (p < 0) continue;
            ogg_stream_pagein(&stream_, &page_);
            while (headers < 2) {
                const int k = ogg_stream_packetout(&stream_, &packet_);
                if (k == 0) break;
                if (k < 0) return 0;
                // A damaged comment or setup header would leave the decoder half set up.
                if (vorbis_synthesis_headerin(&info_, &comment_, &packet_) < 0) return 0;
                headers += 1;
            }
        }
        // Also runs after the second header is found; those bytes stay in the sync layer for the
        // first fill.
        buffer = ogg_sync_buffer(&sync_, CHUNK_BYTES);
        length = 0;
        if (buffer == nullptr || ReadChunk(buffer, &length) == 0) return 0;
        if (length == 0 && headers < 2) return 0;
        if (ogg_sync_wrote(&sync_, length) != 0) return 0;
    }
    return 1;
}

void OggStreamPlayer::ClearDecoder()
{
    if (streamReady_) ogg_stream_clear(&stream_);
    if (syncReady_) ogg_sync_clear(&sync_);
    if (dspReady_) {
        // The block goes before the decoder state, and the info last, because the decoder state
        // refers to it.
        vorbis_block_clear(&block_);
        vorbis_dsp_clear(&dsp_);
    }
    if (infoReady_) {
        vorbis_comment_clear(&comment_);
        vorbis_info_clear(&info_);
    }
    streamReady_ = syncReady_ = dspReady_ = infoReady_ = false;
    decoderReady_ = 0;
}

int OggStreamPlayer::Play()
{
    state_.store(OGG_PLAYING, std::memory_order_release);
    return 1;
}

void OggStreamPlayer::Pause()
{
    // Buffers already queued play on at their old volume, because the volume is applied while
    // decoding. Whoever resumes must set it again.
    volume_.store(0.0f);
    state_.store(OGG_PAUSED, std::memory_order_release);
}

int OggStreamPlayer::GetState() const { return state_.load(); }

int OggStreamPlayer::SetVolume(float volume)
{
    // Written as a negation so that NaN is refused too.
    if (!(volume <= 1.0f)) return 0;
    volume_.store(volume);
    return 1;
}

float OggStreamPlayer::GetVolume() const { return volume_.load(); }

// One chunk to the page sync. The file's last piece is decoded like any
// other; the file then starts again from its first byte.
bool OggStreamPlayer::FeedChunk()
{
    char* buffer = ogg_sync_buffer(&sync_, CHUNK_BYTES);
    if (buffer == nullptr) return false;
    int length = 0;
    if (ReadChunk(buffer, &length) == 0) endFed_ = true;
    return ogg_sync_wrote(&sync_, length) == 0;
}

// Moves the PCM the decoder holds into the buffer; false when the buffer is
// full, and what did not fit stays in the decoder for the next buffer.
bool OggStreamPlayer::DrainDecoded(char* data, DWORD* fill)
{
    const int channels = info_.channels;
    // Limits one round to what the conversion buffer holds once the channels are interleaved.
    const int mostFrames = CONVERSION_SAMPLES / channels;
    float** pcm = nullptr;
    int frames = 0;
    while ((frames = vorbis_synthesis_pcmout(&dsp_, &pcm)) > 0) {
        frames = std::min(frames, mostFrames);
        const DWORD bytes = static_cast<DWORD>(frames * channels) * sizeof(std::int16_t);
        // Checked before anything is converted or consumed, so the samples stay in the decoder. A
        // block that would fill the buffer exactly also counts as not fitting.
        if (*fill + bytes >= BUFFER_BYTES) return false;
        const float volume = volume_.load(std::memory_order_relaxed);
        for (int c = 0; c < channels; ++c) {
            const float* samples = pcm[c];
            // Interleaves the channels: in stereo, frame 3 of channel 1 goes to index 7.
            for (int i = 0; i < frames; ++i) conversion_[i * channels + c] = ToSample(samples[i], volume);
        }
        std::memcpy(data + *fill, conversion_, bytes);
        *fill += bytes;
        // Marks only the frames copied as consumed; the next round gets the rest.
        vorbis_synthesis_read(&dsp_, frames);
    }
    return true;
}

// The end of the track: every sample of it has been decoded. The decoder
// starts afresh on the file's first page, so the loop has no gap and
// nothing is heard twice.
void OggStreamPlayer::RestartTrack()
{
    ogg_sync_reset(&sync_);
    ogg_stream_reset(&stream_);
    vorbis_synthesis_restart(&dsp_);
    // The end-of-stream page can come before the end of the file, so the read position may still
    // be in the middle.
    readPosition_ = fileBytes_;
    bytesLeft_ = fileSize_;
    endFed_ = false;
    pageAtEnd_ = false;
}

// Returns 1 when a buffer was queued, 0 when the track also started over while filling it, and -1
// when nothing was queued. Each round tries the nearest source first: decoded samples, then a
// packet, then a page, then a chunk of the file.
int OggStreamPlayer::FillNextBuffer()
{
    if (!devicePresent_ || waveOut_ == nullptr || headers_[0].lpData == nullptr || !decoderReady_ || loopsLeft_ < 0) {
        return -1;
    }
    int result = 1;
    DWORD fill = 0;
    WAVEHDR& header = headers_[currentBuffer_];
    for (;;) {
        if (!DrainDecoded(header.lpData, &fill)) break;
        const int k = ogg_stream_packetout(&stream_, &packet_);
        if (k < 0) return -1;
        if (k > 0) {
            // After a restart the header packets come by again; vorbis_synthesis refuses them as
            // not audio, and they are passed over.
            if (vorbis_synthesis(&block_, &packet_) == 0) vorbis_synthesis_blockin(&dsp_, &block_);
            continue;
        }
        // Tested only once the packets have run out, so the last page is decoded completely before
        // the restart.
        if (pageAtEnd_) {
            RestartTrack();
            result = 0;
            continue;
        }
        const int p = ogg_sync_pageout(&sync_, &page_);
        if (p < 0) return -1;
        if (p > 0) {
            // Only a page this stream accepted can end the track.
            pageAtEnd_ = ogg_stream_pagein(&stream_, &page_) == 0 && ogg_page_eos(&page_) != 0;
            continue;
        }
        if (endFed_) {
            // The file ended without an end-of-stream page: start again all the same.
            RestartTrack();
            result = 0;
            continue;
        }
        if (!FeedChunk()) return -1;
        // One chunk per call: what has been filled so far goes out as a short buffer, and with
        // nothing filled the call gives -1 and the thread's next step uses the new bytes.
        break;
    }
    if (fill == 0) return -1;

    if (waveOutUnprepareHeader(waveOut_, &header, sizeof(WAVEHDR)) != MMSYSERR_NOERROR) return -1;
    char* data = header.lpData;
    // Clears the flags of the last use but keeps the data block, which is reused for the life of
    // the device.
    header = WAVEHDR{};
    header.lpData = data;
    header.dwBufferLength = fill;
    if (waveOutPrepareHeader(waveOut_, &header, sizeof(WAVEHDR)) != MMSYSERR_NOERROR) return -1;
    if (waveOutWrite(waveOut_, &header, sizeof(WAVEHDR)) != MMSYSERR_NOERROR) return -1;
    // Moves on only after a successful write. Buffers are used in rotation, so the next one is the
    // one queued longest ago.
    currentBuffer_ = (currentBuffer_ + 1) % BUFFER_COUNT;
    return result;
}

unsigned OggStreamPlayer::StreamThread(void* argument)
{
    auto* player = static_cast<OggStreamPlayer*>(argument);
    for (;;) {
        Sleep(STREAM_STEP_MS);
        const std::int32_t state = player->state_.load(std::memory_order_acquire);
        if (state == OGG_STOPPED) return 0;
        if (state == OGG_PAUSED || player->fileBytes_ == nullptr) continue;
        // A bounded wait: a stop is noticed even when no buffer ever comes back.
        if (WaitForSingleObject(player->semaphore_, STREAM_STEP_MS) != WAIT_OBJECT_0) continue;
        // Paused or stopped during the wait: decoding now would lose a buffer's
        // worth of the track to the muted volume.
        if (player->state_.load(std::memory_order_acquire) != OGG_PLAYING) {
            // No buffer was used, so the count taken is given back.
            ReleaseSemaphore(player->semaphore_, 1, nullptr);
            continue;
        }
        const int r = player->FillNextBuffer();
        // A queued buffer's count comes back through the callback; with nothing queued no callback
        // will come, so it is released here.
        if (r == 0) player->loopsLeft_ -= 1;
        else if (r < 0) ReleaseSemaphore(player->semaphore_, 1, nullptr);
    }
}

void OggStreamPlayer::WaveOutCallback(HWAVEOUT, UINT message, DWORD_PTR instance, DWORD_PTR, DWORD_PTR)
{
    // Only signals the semaphore, since wave functions must not be called from this callback.
    if (message != WOM_DONE) return;
    ReleaseSemaphore(reinterpret_cast<OggStreamPlayer*>(instance)->semaphore_, 1, nullptr);
}

int OggStreamPlayer::Stop()
{
    if (!devicePresent_) return 0;
    if (thread_ != nullptr) {
        state_.store(OGG_STOPPED, std::memory_order_release);
        // Once the thread has ended, nothing can queue another buffer during the teardown below.
        WaitForSingleObject(thread_, INFINITE);
        const BOOL closed = CloseHandle(thread_);
        thread_ = nullptr;
        if (!closed) return 0;
    }
    if (waveOut_ != nullptr) {
        // Returns all queued buffers as done; the callback still runs for them, so the semaphore
        // must be alive here.
        waveOutReset(waveOut_);
        for (WAVEHDR& header : headers_) {
            while (waveOutUnprepareHeader(waveOut_, &header, sizeof(WAVEHDR)) == WAVERR_STILLPLAYING) Sleep(100);
            // Freed only after unpreparing, when the driver no longer uses the memory.
            delete[] header.lpData;
            header = WAVEHDR{};
        }
        waveOutClose(waveOut_);
        waveOut_ = nullptr;
    }
    if (decoderReady_ || syncReady_ || infoReady_) ClearDecoder();
    currentBuffer_ = 0;
    loopsLeft_ = 0;
    state_.store(OGG_STOPPED);
    return 1;
}
