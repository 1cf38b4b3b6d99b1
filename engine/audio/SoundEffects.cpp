/*
 * Plays sound effects by name through DirectMusic, holding each as a downloaded segment with a
 * reference count. Init must come first, since without its loader and performance nothing can be
 * made or played. Load and LoadFromMemory count up a known name and otherwise go through
 * MakeSound; Unload counts down and has Release free the sound at zero. The COM objects and the
 * on/off switch are globals, so the switch outlives the instance that Shutdown deletes.
 */
#include "engine/audio/SoundEffects.h"

#include "engine/audio/AudioResources.h"
#include "platform/win32/Win32.h"

namespace {

constexpr DWORD PERFORMANCE_CHANNELS = 64;
constexpr DWORD MIX_SAMPLE_RATE = 44100;
constexpr DWORD OBJECT_DESCRIPTION_SIZE = 848;

SoundEffects* g_soundEffects = nullptr;

// Process-wide, as DirectMusic is.
IDirectMusicLoader8* g_loader = nullptr;
IDirectMusicPerformance8* g_performance = nullptr;
HWND g_window = nullptr;
std::int32_t g_soundEnabled = 1;

}  // namespace

SoundEffects* SoundEffects::Instance()
{
    if (g_soundEffects == nullptr) g_soundEffects = new SoundEffects();
    return g_soundEffects;
}

// The switch is not touched here: the saved settings were applied before
// start-up got this far, and a saved "sound off" must stay off.
std::int32_t SoundEffects::Init(HWND window)
{
    sounds_.clear();
    g_window = window;
    CoInitialize(nullptr);
    void* object = nullptr;
    if (g_loader == nullptr &&
        SUCCEEDED(CoCreateInstance(CLSID_DirectMusicLoader, nullptr, CLSCTX_INPROC, IID_IDirectMusicLoader8, &object))) {
        g_loader = static_cast<IDirectMusicLoader8*>(object);
    }
    object = nullptr;
    if (g_performance == nullptr && SUCCEEDED(CoCreateInstance(CLSID_DirectMusicPerformance, nullptr, CLSCTX_INPROC,
                                                               IID_IDirectMusicPerformance8, &object))) {
        g_performance = static_cast<IDirectMusicPerformance8*>(object);
    }
    if (g_performance != nullptr) {
        DMUS_AUDIOPARAMS params{};
        params.dwSize = sizeof(DMUS_AUDIOPARAMS);
        params.fInitNow = FALSE;
        params.dwValidData = DMUS_AUDIOPARAMS_FEATURES | DMUS_AUDIOPARAMS_SAMPLERATE;
        params.dwFeatures = DMUS_AUDIOF_ALL;
        params.dwVoices = 0;
        params.dwSampleRate = MIX_SAMPLE_RATE;
        g_performance->InitAudio(nullptr, nullptr, window, DMUS_APATH_DYNAMIC_STEREO, PERFORMANCE_CHANNELS,
                                 DMUS_AUDIOF_ALL, &params);
    }
    // Also returned when DirectMusic could not be created; MakeSound and Play test the pointers
    // themselves.
    return 1;
}

// Takes over the bytes: a failure frees them, success leaves them to the entry. The entry is made
// last, so a failed name stays unknown and the next Load tries it again.
IDirectMusicSegment8* SoundEffects::MakeSound(const std::string& name, unsigned char* bytes, int size)
{
    if (g_loader == nullptr || g_performance == nullptr) {
        delete[] bytes;
        return nullptr;
    }
    DMUS_OBJECTDESC description{};
    description.dwSize = OBJECT_DESCRIPTION_SIZE;
    description.dwValidData = DMUS_OBJ_CLASS | DMUS_OBJ_MEMORY;
    description.guidClass = CLSID_DirectMusicSegment;
    description.llMemLength = size;
    // The loader uses this memory in place and makes no copy, so the bytes have to live as long as
    // the segment.
    description.pbMemData = bytes;
    void* object = nullptr;
    if (FAILED(g_loader->GetObject(&description, IID_IDirectMusicSegment8, &object)) || object == nullptr) {
        delete[] bytes;
        return nullptr;
    }
    auto* segment = static_cast<IDirectMusicSegment8*>(object);
    segment->SetParam(GUID_StandardMIDIFile, 0xFFFFFFFFu, 0, 0, nullptr);
    segment->SetParam(GUID_Download, 0xFFFFFFFFu, 0, 0, g_performance);
    IDirectMusicAudioPath8* path = nullptr;
    g_performance->CreateStandardAudioPath(DMUS_APATH_DYNAMIC_STEREO, PERFORMANCE_CHANNELS, TRUE, &path);
    // Puts the sound's samples in the synthesizer ahead of the first play. The entry keeps the
    // path because Release has to unload from the same one.
    segment->Download(path);

    SoundEntry& entry = sounds_[name];
    entry.name = name;
    entry.referenceCount = 1;
    entry.segment = segment;
    entry.audioPath = path;
    entry.wavBytes = bytes;
    return segment;
}

IDirectMusicSegment8* SoundEffects::Load(const std::string& name, const std::string&)
{
    auto it = sounds_.find(name);
    if (it != sounds_.end()) {
        it->second.referenceCount += 1;
        return it->second.segment;
    }
    int size = 0;
    unsigned char* bytes = LoadAudioResource(name, &size);
    if (bytes == nullptr) return nullptr;
    return MakeSound(name, bytes, size);
}

IDirectMusicSegment8* SoundEffects::LoadFromMemory(const std::string& name, unsigned char* bytes, int size)
{
    auto it = sounds_.find(name);
    if (it != sounds_.end()) {
        // The entry already holds bytes of its own. Deleting null does nothing, so a known name is
        // counted up even without bytes.
        delete[] bytes;
        it->second.referenceCount += 1;
        return it->second.segment;
    }
    if (bytes == nullptr) return nullptr;
    return MakeSound(name, bytes, size);
}

// The mixer's voices hold the samples themselves, so a sound still playing
// finishes even when its entry goes.
void SoundEffects::Release(SoundEntry& entry)
{
    // The loader drops its own reference first, then the samples leave the synthesizer and the
    // segment goes; the bytes it was made from are freed last.
    if (g_loader != nullptr) g_loader->ReleaseObjectByUnknown(entry.segment);
    entry.segment->Unload(entry.audioPath);
    entry.segment->Release();
    entry.segment = nullptr;
    if (entry.audioPath != nullptr) entry.audioPath->Release();
    entry.audioPath = nullptr;
    delete[] entry.wavBytes;
    entry.wavBytes = nullptr;
}

std::int32_t SoundEffects::Unload(std::string_view name)
{
    auto it = sounds_.find(name);
    if (it == sounds_.end() || it->second.segment == nullptr) return 0;
    // After two loads the first Unload goes from 2 to 1 and keeps the sound; the second reaches 0
    // and frees it. Release has to run before erase, which destroys the entry.
    it->second.referenceCount -= 1;
    if (it->second.referenceCount >= 1) return 1;
    Release(it->second);
    sounds_.erase(it);
    return 1;
}

std::int32_t SoundEffects::Play(std::string_view name)
{
    // Switched off counts as success, and the sound is not even loaded.
    if (g_soundEnabled == 0) return 1;
    auto it = sounds_.find(name);
    if (it == sounds_.end()) {
        // This load takes a reference that Play does not give back, so the sound stays for later
        // plays until an Unload or Shutdown.
        Load(std::string(name), "");
        it = sounds_.find(name);
        if (it == sounds_.end()) return 0;
    }
    if (it->second.segment == nullptr || g_performance == nullptr) return 0;
    // A secondary segment sounds on top of what is playing, where a primary one would replace it,
    // so effects can overlap.
    g_performance->PlaySegmentEx(it->second.segment, nullptr, nullptr, DMUS_SEGF_SECONDARY, 0, nullptr, nullptr, nullptr);
    return 1;
}

void SoundEffects::StopAll()
{
    pending_.clear();
    if (g_performance != nullptr) g_performance->Stop(nullptr, nullptr, 0, 0);
}

void SoundEffects::PlayQueued()
{
    while (!pending_.empty()) {
        SoundEntry* entry = pending_.front();
        pending_.pop_front();
        if (g_performance != nullptr && entry->segment != nullptr) {
            g_performance->PlaySegmentEx(entry->segment, nullptr, nullptr, DMUS_SEGF_SECONDARY, 0, nullptr, nullptr,
                                         nullptr);
        }
    }
}

// Affects later calls of Play; sounds already playing go on.
void SoundEffects::SetEnabled(std::int32_t on) { g_soundEnabled = on; }
std::int32_t SoundEffects::IsEnabled() const { return g_soundEnabled; }

std::int32_t SoundEffects::ReferenceCount(std::string_view name) const
{
    auto it = sounds_.find(name);
    return it == sounds_.end() ? 0 : it->second.referenceCount;
}

void SoundEffects::Shutdown()
{
    if (g_performance != nullptr) {
        g_performance->Stop(nullptr, nullptr, 0, 0);
        g_performance->CloseDown();
    }
    // Release still calls the loader, so the entries have to go before the loader does.
    for (auto& [name, entry] : sounds_) {
        if (entry.segment != nullptr) Release(entry);
    }
    sounds_.clear();
    if (g_loader != nullptr) g_loader->Release();
    if (g_performance != nullptr) g_performance->Release();
    g_loader = nullptr;
    g_performance = nullptr;
    g_window = nullptr;
    // The instance is the object this method runs on, so after this line just globals may be used.
    delete g_soundEffects;
    g_soundEffects = nullptr;
    CoUninitialize();
}
