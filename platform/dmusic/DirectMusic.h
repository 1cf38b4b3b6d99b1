// DirectMusic as far as the game uses it: a loader that makes sound segments
// from WAV bytes in memory, and a performance that plays them as secondary
// segments, overlapping, on top of the music. Our own declarations: plain
// classes with reference counts, created through CoCreateInstance. Sounds go
// to the one mixer (platform/audio), converted once to its format.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/win32/Guid.h"
#include "platform/win32/Win32Types.h"

using MUSIC_TIME = LONG;
using REFERENCE_TIME = std::int64_t;

constexpr DWORD CLSCTX_INPROC = 0x3;
constexpr HRESULT REGDB_E_CLASSNOTREG = static_cast<HRESULT>(0x80040154u);

// Identifiers of our own; only their identity matters.
inline constexpr CLSID CLSID_DirectMusicLoader{0x56534B00u, 0x0001, 0x0001, {0x44, 0x4D, 0, 0, 0, 0, 0, 1}};
inline constexpr CLSID CLSID_DirectMusicPerformance{0x56534B00u, 0x0001, 0x0001, {0x44, 0x4D, 0, 0, 0, 0, 0, 2}};
inline constexpr CLSID CLSID_DirectMusicSegment{0x56534B00u, 0x0001, 0x0001, {0x44, 0x4D, 0, 0, 0, 0, 0, 3}};
inline constexpr IID IID_IDirectMusicLoader8{0x56534B00u, 0x0002, 0x0001, {0x44, 0x4D, 0, 0, 0, 0, 0, 1}};
inline constexpr IID IID_IDirectMusicPerformance8{0x56534B00u, 0x0002, 0x0001, {0x44, 0x4D, 0, 0, 0, 0, 0, 2}};
inline constexpr IID IID_IDirectMusicSegment8{0x56534B00u, 0x0002, 0x0001, {0x44, 0x4D, 0, 0, 0, 0, 0, 3}};
inline constexpr GUID GUID_StandardMIDIFile{0x56534B00u, 0x0003, 0x0001, {0x44, 0x4D, 0, 0, 0, 0, 0, 1}};
inline constexpr GUID GUID_Download{0x56534B00u, 0x0003, 0x0001, {0x44, 0x4D, 0, 0, 0, 0, 0, 2}};

// InitAudio parameters.
constexpr DWORD DMUS_AUDIOPARAMS_FEATURES = 0x1;
constexpr DWORD DMUS_AUDIOPARAMS_VOICES = 0x2;
constexpr DWORD DMUS_AUDIOPARAMS_SAMPLERATE = 0x4;
constexpr DWORD DMUS_AUDIOF_ALL = 0x3F;
constexpr DWORD DMUS_APATH_DYNAMIC_STEREO = 8;

// Object description fields.
constexpr DWORD DMUS_OBJ_CLASS = 0x2;
constexpr DWORD DMUS_OBJ_MEMORY = 0x400;

// Play flags.
constexpr DWORD DMUS_SEGF_SECONDARY = 0x80;

struct DMUS_AUDIOPARAMS {
    DWORD dwSize;
    BOOL fInitNow;
    DWORD dwValidData;
    DWORD dwFeatures;
    DWORD dwVoices;
    DWORD dwSampleRate;
    CLSID clsidDefaultSynth;
};

// The fields that say where an object comes from; a description from memory
// names the class and the bytes.
struct DMUS_OBJECTDESC {
    DWORD dwSize;
    DWORD dwValidData;
    GUID guidObject;
    GUID guidClass;
    std::int64_t llMemLength;
    const BYTE* pbMemData;
};

// Reference counts as COM objects keep them: one reference at creation, the
// object deleted with the last release.
template <typename Object>
class DirectMusicObject {
public:
    ULONG AddRef() { return ++references_; }
    ULONG Release()
    {
        const ULONG left = --references_;
        if (left == 0) delete static_cast<Object*>(this);
        return left;
    }

protected:
    DirectMusicObject() = default;
    ~DirectMusicObject() = default;

private:
    ULONG references_ = 1;
};

class IDirectMusic;
class IDirectSound;
class IDirectMusicSegmentState;
class IDirectMusicPerformance8;

// An audio path: where a segment's sound goes. All of ours lead to the mixer.
class IDirectMusicAudioPath8 : public DirectMusicObject<IDirectMusicAudioPath8> {
public:

private:
    friend class IDirectMusicPerformance8;
    IDirectMusicAudioPath8() = default;
};

// A sound made from WAV bytes: its samples already in the mixer's format.
class IDirectMusicSegment8 : public DirectMusicObject<IDirectMusicSegment8> {
public:
    HRESULT SetParam(const GUID& type, DWORD groupBits, DWORD index, MUSIC_TIME time, void* param);
    HRESULT Download(IDirectMusicAudioPath8* audioPath);
    HRESULT Unload(IDirectMusicAudioPath8* audioPath);

    // Interleaved 16-bit stereo at 44.1 kHz; shared with the voices playing it.
    const std::shared_ptr<const std::vector<std::int16_t>>& Samples() const { return samples_; }

private:
    friend class IDirectMusicLoader8;
    IDirectMusicSegment8() = default;
    std::shared_ptr<const std::vector<std::int16_t>> samples_;
};

class IDirectMusicLoader8 : public DirectMusicObject<IDirectMusicLoader8> {
public:
    // Makes a segment from a description of WAV bytes in memory. The loader
    // keeps a reference of its own until ReleaseObjectByUnknown. The bytes
    // are not kept: they may be freed once this returns.
    HRESULT GetObject(const DMUS_OBJECTDESC* description, const IID& iid, void** object);
    HRESULT ReleaseObjectByUnknown(IDirectMusicSegment8* object);

private:
    friend HRESULT CoCreateInstance(const CLSID&, void*, DWORD, const IID&, void**);
    friend class DirectMusicObject<IDirectMusicLoader8>;
    IDirectMusicLoader8() = default;
    ~IDirectMusicLoader8();
    std::vector<IDirectMusicSegment8*> cache_;
};

class IDirectMusicPerformance8 : public DirectMusicObject<IDirectMusicPerformance8> {
public:
    // Opens the sound output. E_FAIL when there is none (sounds then go nowhere).
    HRESULT InitAudio(IDirectMusic** directMusic, IDirectSound** directSound, HWND window, DWORD defaultPathType,
                      DWORD channelCount, DWORD flags, DMUS_AUDIOPARAMS* params);
    HRESULT CreateStandardAudioPath(DWORD type, DWORD channelCount, BOOL activate, IDirectMusicAudioPath8** path);
    // Only secondary segments, starting as soon as possible: every play is a
    // new voice over those already sounding.
    HRESULT PlaySegmentEx(IDirectMusicSegment8* segment, const wchar_t* segmentName, IDirectMusicSegment8* transition,
                          DWORD flags, REFERENCE_TIME startTime, IDirectMusicSegmentState** segmentState,
                          IDirectMusicSegment8* from, IDirectMusicAudioPath8* audioPath);
    // With no segment and no state: stops every segment played (the music,
    // which is not played here, goes on).
    HRESULT Stop(IDirectMusicSegment8* segment, IDirectMusicSegmentState* segmentState, MUSIC_TIME time, DWORD flags);
    HRESULT CloseDown();

private:
    friend HRESULT CoCreateInstance(const CLSID&, void*, DWORD, const IID&, void**);
    IDirectMusicPerformance8() = default;
    bool initialised_ = false;
    bool closed_ = false;
};

// Creates the loader or the performance.
HRESULT CoCreateInstance(const CLSID& classId, void* outer, DWORD context, const IID& interfaceId, void** object);
