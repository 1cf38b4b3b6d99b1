/*
 * Registers itself as the audio code's resource source while it lives, and answers loads from the
 * bytes that Add stored. One mutex guards both maps, so a load on another thread can overlap the
 * test's own calls.
 */
#include "tests/support/FakeAudioResources.h"

#include <algorithm>

#include "engine/audio/AudioResources.h"

FakeAudioResources::FakeAudioResources()
{
    audio_testing::SetResourceSource([this](const std::string& name, int* size) { return Load(name, size); });
}

FakeAudioResources::~FakeAudioResources() { audio_testing::SetResourceSource(nullptr); }

void FakeAudioResources::Add(const std::string& name, std::vector<unsigned char> bytes)
{
    std::lock_guard<std::mutex> lock(mutex_);
    files_[name] = std::move(bytes);
}

int FakeAudioResources::Requests(const std::string& name) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = requests_.find(name);
    return it == requests_.end() ? 0 : it->second;
}

unsigned char* FakeAudioResources::Load(const std::string& name, int* size)
{
    std::lock_guard<std::mutex> lock(mutex_);
    // Counted before the lookup, so names that were never added count too.
    requests_[name] += 1;
    auto it = files_.find(name);
    if (it == files_.end()) return nullptr;
    // An empty file still gets a one-byte array, so it differs from a missing one, while size
    // reports 0.
    auto* bytes = new unsigned char[std::max<std::size_t>(it->second.size(), 1)];
    std::copy(it->second.begin(), it->second.end(), bytes);
    if (size != nullptr) *size = static_cast<int>(it->second.size());
    return bytes;
}
