#include "platform/dmusic/DirectMusic.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstring>

#include "platform/audio/Mixer.h"

namespace {

// A sound longer than this once converted (about 25 minutes) is refused.
constexpr std::uint64_t MAX_CONVERTED_BYTES = std::uint64_t(1) << 28;
// Rates a WAV file may claim; outside them the file is taken as damaged.
constexpr int MIN_WAV_RATE = 1000;
constexpr int MAX_WAV_RATE = 384000;

// Puts the bytes together lowest first, as RIFF stores them, whatever the machine's own order. The
// caller makes sure that four bytes exist at the offset.
std::uint32_t Read32(const std::vector<BYTE>& b, std::size_t at)
{
    return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16 |
           std::uint32_t(b[at + 3]) << 24;
}

void Write32(std::vector<BYTE>& b, std::size_t at, std::uint64_t v)
{
    for (int i = 0; i < 4; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<BYTE>(v >> (8 * i));
}

// A WAV file begins with its RIFF header. SDL's reader also takes bytes that
// begin with "WAVE", whose lengths are then not mended here: those are refused.
bool HasRiffHeader(const BYTE* bytes, std::size_t length)
{
    return length >= 12 && std::memcmp(bytes, "RIFF", 4) == 0 && std::memcmp(bytes + 8, "WAVE", 4) == 0;
}

// SDL's reader takes a chunk's length as it stands and allocates that much
// before reading: a length past the end of the bytes is cut to what is there.
// The bytes begin with the RIFF header.
std::vector<BYTE> WithLengthsInBounds(const BYTE* bytes, std::size_t length)
{
    std::vector<BYTE> file(bytes, bytes + length);
    if (Read32(file, 4) > length - 8) Write32(file, 4, length - 8);
    std::size_t at = 12;
    while (at + 8 <= length) {
        std::uint64_t size = Read32(file, at + 4);
        const std::uint64_t left = length - (at + 8);
        if (size > left) {
            size = left;
            Write32(file, at + 4, size);
        }
        at += 8 + static_cast<std::size_t>(size) + static_cast<std::size_t>(size & 1);
    }
    return file;
}

// A RIFF WAV file that SDL's reader accepts, converted to the mixer's format;
// null when the bytes are not one.
std::shared_ptr<const std::vector<std::int16_t>> DecodeWav(const BYTE* bytes, std::int64_t length)
{
    if (bytes == nullptr || length <= 0 || length > SDL_MAX_SINT32) return nullptr;
    if (!HasRiffHeader(bytes, static_cast<std::size_t>(length))) return nullptr;
    const std::vector<BYTE> file = WithLengthsInBounds(bytes, static_cast<std::size_t>(length));
    SDL_RWops* source = SDL_RWFromConstMem(file.data(), static_cast<int>(file.size()));
    if (source == nullptr) return nullptr;
    SDL_AudioSpec spec{};
    Uint8* samples = nullptr;
    Uint32 sampleBytes = 0;
    if (SDL_LoadWAV_RW(source, 1, &spec, &samples, &sampleBytes) == nullptr) return nullptr;

    std::shared_ptr<std::vector<std::int16_t>> result;
    const std::uint64_t frameBytes = std::uint64_t(SDL_AUDIO_BITSIZE(spec.format) / 8) * spec.channels;
    SDL_AudioCVT cvt{};
    if (spec.freq >= MIN_WAV_RATE && spec.freq <= MAX_WAV_RATE && frameBytes > 0 &&
        SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_S16SYS, platform_audio::MIX_CHANNELS,
                          platform_audio::MIX_RATE) >= 0) {
        const std::uint64_t wholeBytes = sampleBytes / frameBytes * frameBytes;
        const std::uint64_t workBytes = wholeBytes * std::uint64_t(std::max(cvt.len_mult, 1));
        // A sound without a whole frame is not stored.
        if (wholeBytes > 0 && workBytes <= MAX_CONVERTED_BYTES) {
            // The conversion works in place in a buffer big enough for every step.
            std::vector<Uint8> work(static_cast<std::size_t>(std::max<std::uint64_t>(workBytes, 1)));
            std::copy(samples, samples + wholeBytes, work.begin());
            cvt.buf = work.data();
            cvt.len = static_cast<int>(wholeBytes);
            if (cvt.needed == 0 || SDL_ConvertAudio(&cvt) == 0) {
                const std::size_t got = cvt.needed == 0 ? static_cast<std::size_t>(wholeBytes)
                                                        : static_cast<std::size_t>(cvt.len_cvt);
                auto pcm = std::make_shared<std::vector<std::int16_t>>(got / (sizeof(std::int16_t) * platform_audio::MIX_CHANNELS) *
                                                                       platform_audio::MIX_CHANNELS);
                if (!pcm->empty()) {
                    std::memcpy(pcm->data(), work.data(), pcm->size() * sizeof(std::int16_t));
                    result = std::move(pcm);
                }
            }
        }
    }
    SDL_FreeWAV(samples);
    return result;
}

}  // namespace

// A WAV segment has no MIDI data and nothing to download: the samples are
// ready for the mixer from the start.
HRESULT IDirectMusicSegment8::SetParam(const GUID&, DWORD, DWORD, MUSIC_TIME, void*) { return S_OK; }
HRESULT IDirectMusicSegment8::Download(IDirectMusicAudioPath8*) { return S_OK; }
HRESULT IDirectMusicSegment8::Unload(IDirectMusicAudioPath8*) { return S_OK; }

IDirectMusicLoader8::~IDirectMusicLoader8()
{
    // Gives back only the loader's own references, so a segment the game still holds lives on.
    for (IDirectMusicSegment8* segment : cache_) segment->Release();
}

HRESULT IDirectMusicLoader8::GetObject(const DMUS_OBJECTDESC* description, const IID& iid, void** object)
{
    if (object == nullptr) return E_INVALIDARG;
    *object = nullptr;
    const DWORD needed = DMUS_OBJ_CLASS | DMUS_OBJ_MEMORY;
    // Both flag bits must be present before the class and memory fields are used; a description
    // with only one of them is refused.
    if (description == nullptr || (description->dwValidData & needed) != needed ||
        !(description->guidClass == CLSID_DirectMusicSegment) || !(iid == IID_IDirectMusicSegment8)) {
        return E_INVALIDARG;
    }
    // Decoded before the segment is created, so a bad file leaves nothing in the cache. Loading
    // the same bytes twice decodes twice and gives two segments.
    auto samples = DecodeWav(description->pbMemData, description->llMemLength);
    if (samples == nullptr) return E_FAIL;
    auto* segment = new IDirectMusicSegment8();
    segment->samples_ = std::move(samples);
    segment->AddRef();  // the loader's own reference
    cache_.push_back(segment);
    *object = segment;
    return S_OK;
}

HRESULT IDirectMusicLoader8::ReleaseObjectByUnknown(IDirectMusicSegment8* object)
{
    auto it = std::find(cache_.begin(), cache_.end(), object);
    // A null or already released object isn't in the list and is turned away without being
    // touched.
    if (it == cache_.end()) return S_FALSE;
    // Removed from the list before Release, which may destroy the segment if the loader held the
    // last reference.
    cache_.erase(it);
    object->Release();
    return S_OK;
}

HRESULT IDirectMusicPerformance8::InitAudio(IDirectMusic** directMusic, IDirectSound** directSound, HWND, DWORD, DWORD,
                                            DWORD, DMUS_AUDIOPARAMS*)
{
    // No objects are handed out through these pointers, so they are cleared even when the call
    // succeeds.
    if (directMusic != nullptr) *directMusic = nullptr;
    if (directSound != nullptr) *directSound = nullptr;
    if (closed_) return E_FAIL;
    initialised_ = platform_audio::EnsureOutput();
    return initialised_ ? S_OK : E_FAIL;
}

HRESULT IDirectMusicPerformance8::CreateStandardAudioPath(DWORD, DWORD, BOOL, IDirectMusicAudioPath8** path)
{
    if (path == nullptr) return E_INVALIDARG;
    *path = new IDirectMusicAudioPath8();
    return S_OK;
}

HRESULT IDirectMusicPerformance8::PlaySegmentEx(IDirectMusicSegment8* segment, const wchar_t*, IDirectMusicSegment8*,
                                                DWORD flags, REFERENCE_TIME, IDirectMusicSegmentState** segmentState,
                                                IDirectMusicSegment8*, IDirectMusicAudioPath8*)
{
    if (segmentState != nullptr) *segmentState = nullptr;
    // Only secondary segments are played, those that sound on top of others. Without that flag the
    // call fails.
    if (segment == nullptr || (flags & DMUS_SEGF_SECONDARY) == 0) return E_INVALIDARG;
    if (!initialised_ || closed_) return E_FAIL;
    // The sound goes straight to the shared mixer. Start time and audio path are ignored, and no
    // segment state is returned, so a playing sound can't be stopped singly.
    platform_audio::Mixer::Instance().PlayEffect(segment->Samples());
    return S_OK;
}

HRESULT IDirectMusicPerformance8::Stop(IDirectMusicSegment8* segment, IDirectMusicSegmentState* segmentState,
                                       MUSIC_TIME, DWORD)
{
    // Only the form with two nulls, which stops everything, is supported. It silences all effects
    // in the shared mixer, whichever performance started them.
    if (segment != nullptr || segmentState != nullptr) return E_NOTIMPL;
    platform_audio::Mixer::Instance().StopEffects();
    return S_OK;
}

HRESULT IDirectMusicPerformance8::CloseDown()
{
    // Effects are stopped only if this performance had started its audio, so a second CloseDown
    // doesn't cut off sounds played by another.
    if (initialised_) platform_audio::Mixer::Instance().StopEffects();
    initialised_ = false;
    closed_ = true;
    return S_OK;
}

HRESULT CoCreateInstance(const CLSID& classId, void*, DWORD, const IID& interfaceId, void** object)
{
    if (object == nullptr) return E_INVALIDARG;
    *object = nullptr;
    // Class and interface have to match as a pair: a known class asked for with another interface
    // ends in the class-not-registered result.
    if (classId == CLSID_DirectMusicLoader && interfaceId == IID_IDirectMusicLoader8) {
        *object = new IDirectMusicLoader8();
        return S_OK;
    }
    if (classId == CLSID_DirectMusicPerformance && interfaceId == IID_IDirectMusicPerformance8) {
        *object = new IDirectMusicPerformance8();
        return S_OK;
    }
    return REGDB_E_CLASSNOTREG;
}
