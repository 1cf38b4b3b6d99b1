/*
 * Plays 16-bit PCM buffers by handing them to the shared mixer. A caller opens a device, prepares
 * a header and writes it; when the mixer reports the buffer finished, the header is marked done
 * and the device's callback is told. The header's flags carry its state from call to call and
 * decide which calls are allowed. The mixer's lock guards the list of open handles, and the calls
 * that take a handle look it up there before using it.
 */
#include "platform/winmm/WaveOut.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "platform/audio/Mixer.h"

using platform_audio::Mixer;

// The block size, in bytes per frame, converts between the caller's byte counts and the mixer's
// frames.
struct HWAVEOUT__ {
    platform_audio::Stream* stream = nullptr;
    WAVEOUTPROC callback = nullptr;
    DWORD_PTR instance = 0;
    WORD blockAlign = 0;
};

namespace {

constexpr DWORD MAX_RATE = 768000;

// Open handles; guarded by the mixer's lock.
std::vector<HWAVEOUT>& OpenHandles()
{
    static std::vector<HWAVEOUT> handles;
    return handles;
}

// Compares addresses only, so a closed handle is refused without being read. The caller must hold
// the mixer's lock.
bool IsOpen(HWAVEOUT device)
{
    const auto& handles = OpenHandles();
    return device != nullptr && std::find(handles.begin(), handles.end(), device) != handles.end();
}

void Notify(HWAVEOUT device, UINT message, DWORD_PTR parameter)
{
    if (device->callback != nullptr) device->callback(device, message, device->instance, parameter, 0);
}

// The context is the handle given to OpenStream, and the tag is the header given with the buffer
// in waveOutWrite.
void BufferDone(void* context, void* tag)
{
    auto* device = static_cast<HWAVEOUT>(context);
    auto* header = static_cast<WAVEHDR*>(tag);
    // Changed before the callback runs, so the callback already finds the header done and out of
    // the queue.
    header->dwFlags = (header->dwFlags | WHDR_DONE) & ~WHDR_INQUEUE;
    Notify(device, WOM_DONE, reinterpret_cast<DWORD_PTR>(header));
}

// The block size must match the channels, 2 bytes for mono and 4 for stereo, because waveOutWrite
// divides by it. Requiring one of these also rules out zero.
bool FormatIsPlayable(const WAVEFORMATEX& f)
{
    return f.wFormatTag == WAVE_FORMAT_PCM && f.wBitsPerSample == 16 && (f.nChannels == 1 || f.nChannels == 2) &&
           f.nBlockAlign == f.nChannels * 2 && f.nSamplesPerSec > 0 && f.nSamplesPerSec <= MAX_RATE;
}

}  // namespace

UINT waveOutGetNumDevs() { return platform_audio::EnsureOutput() ? 1 : 0; }

MMRESULT waveOutOpen(HWAVEOUT* device, UINT deviceId, const WAVEFORMATEX* format, DWORD_PTR callback,
                     DWORD_PTR instance, DWORD flags)
{
    if (device == nullptr || format == nullptr) return MMSYSERR_INVALPARAM;
    // There is a single output, reachable as device 0 or through the mapper.
    if (deviceId != WAVE_MAPPER && deviceId != 0) return MMSYSERR_BADDEVICEID;
    const DWORD callbackType = flags & CALLBACK_TYPEMASK;
    if (callbackType != CALLBACK_NULL && callbackType != CALLBACK_FUNCTION) return MMSYSERR_INVALFLAG;
    if (!FormatIsPlayable(*format)) return WAVERR_BADFORMAT;
    if (!platform_audio::EnsureOutput()) return MMSYSERR_NODRIVER;

    auto* handle = new HWAVEOUT__();
    handle->callback = callbackType == CALLBACK_FUNCTION ? reinterpret_cast<WAVEOUTPROC>(callback) : nullptr;
    handle->instance = instance;
    handle->blockAlign = format->nBlockAlign;
    Mixer& mixer = Mixer::Instance();
    std::lock_guard<std::mutex> lock(mixer.Lock());
    handle->stream = mixer.OpenStream(static_cast<int>(format->nSamplesPerSec), format->nChannels, BufferDone, handle);
    // The handle is listed and stored for the caller before WOM_OPEN goes out, so the callback can
    // already see it. The mixer's lock is held during that callback, which therefore must not call
    // functions here that take it.
    OpenHandles().push_back(handle);
    *device = handle;
    Notify(handle, WOM_OPEN, 0);
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutPrepareHeader(HWAVEOUT device, WAVEHDR* header, UINT headerSize)
{
    if (header == nullptr || headerSize < sizeof(WAVEHDR)) return MMSYSERR_INVALPARAM;
    std::lock_guard<std::mutex> lock(Mixer::Instance().Lock());
    if (!IsOpen(device)) return MMSYSERR_INVALHANDLE;
    if (header->lpData == nullptr) return MMSYSERR_INVALPARAM;
    // Nothing is allocated or locked in memory; the flag alone is what waveOutWrite asks for.
    header->dwFlags |= WHDR_PREPARED;
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutUnprepareHeader(HWAVEOUT device, WAVEHDR* header, UINT headerSize)
{
    if (header == nullptr || headerSize < sizeof(WAVEHDR)) return MMSYSERR_INVALPARAM;
    std::lock_guard<std::mutex> lock(Mixer::Instance().Lock());
    if (!IsOpen(device)) return MMSYSERR_INVALHANDLE;
    // A queued buffer keeps its prepared mark until it has been played or given back.
    if (header->dwFlags & WHDR_INQUEUE) return WAVERR_STILLPLAYING;
    header->dwFlags &= ~WHDR_PREPARED;
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutWrite(HWAVEOUT device, WAVEHDR* header, UINT headerSize)
{
    if (header == nullptr || headerSize < sizeof(WAVEHDR)) return MMSYSERR_INVALPARAM;
    Mixer& mixer = Mixer::Instance();
    std::lock_guard<std::mutex> lock(mixer.Lock());
    if (!IsOpen(device)) return MMSYSERR_INVALHANDLE;
    if ((header->dwFlags & WHDR_PREPARED) == 0) return WAVERR_UNPREPARED;
    if (header->dwFlags & WHDR_INQUEUE) return WAVERR_STILLPLAYING;
    // Clears the done mark of an earlier round, so a header written again does not look finished
    // while it waits. This happens before queueing, so the mixer gets a header already marked as
    // queued.
    header->dwFlags = (header->dwFlags & ~WHDR_DONE) | WHDR_INQUEUE;
    platform_audio::StreamBuffer buffer;
    buffer.samples = reinterpret_cast<const std::int16_t*>(header->lpData);
    buffer.frames = header->dwBufferLength / device->blockAlign;  // a partial last frame is not played
    buffer.tag = header;
    mixer.Queue(device->stream, buffer);
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutReset(HWAVEOUT device)
{
    Mixer& mixer = Mixer::Instance();
    std::lock_guard<std::mutex> lock(mixer.Lock());
    if (!IsOpen(device)) return MMSYSERR_INVALHANDLE;
    mixer.Clear(device->stream);
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutGetPosition(HWAVEOUT device, MMTIME* time, UINT timeSize)
{
    if (time == nullptr || timeSize < sizeof(MMTIME)) return MMSYSERR_INVALPARAM;
    Mixer& mixer = Mixer::Instance();
    std::lock_guard<std::mutex> lock(mixer.Lock());
    if (!IsOpen(device)) return MMSYSERR_INVALHANDLE;
    // Overwrites whatever unit the caller asked for, so the caller must read the type and then the
    // byte count.
    time->wType = TIME_BYTES;
    // Frames times block size: 44100 stereo frames are 176400 bytes. The result is cut to 32 bits,
    // so it starts again from 0 after 4 GiB.
    time->u.cb = static_cast<DWORD>(mixer.Position(device->stream) * device->blockAlign);
    return MMSYSERR_NOERROR;
}

MMRESULT waveOutClose(HWAVEOUT device)
{
    Mixer& mixer = Mixer::Instance();
    {
        std::lock_guard<std::mutex> lock(mixer.Lock());
        if (!IsOpen(device)) return MMSYSERR_INVALHANDLE;
        // Closing is refused while buffers are queued, so no header is left waiting on a stream
        // that is gone.
        if (!device->stream->queue.empty()) return WAVERR_STILLPLAYING;
        // Sent while the handle is still listed and its memory valid, again with the mixer's lock
        // held.
        Notify(device, WOM_CLOSE, 0);
        mixer.CloseStream(device->stream);
        auto& handles = OpenHandles();
        handles.erase(std::find(handles.begin(), handles.end(), device));
    }
    // By now the stream is closed and the handle is off the list, so a call that takes the lock
    // later is refused before it could touch this memory.
    delete device;
    return MMSYSERR_NOERROR;
}
