/*
 * Reads audio bytes from an installed source if there is one, else through the resource loader.
 */
#include "engine/audio/AudioResources.h"

#include <mutex>

#include "engine/files/ResourceLoader.h"

namespace {
std::mutex g_sourceMutex;
audio_testing::ResourceSource g_source;
}  // namespace

unsigned char* LoadAudioResource(const std::string& name, int* size)
{
    audio_testing::ResourceSource source;
    {
        std::lock_guard<std::mutex> lock(g_sourceMutex);
        // Copied under the lock but called outside it, so a slow read does not block
        // SetResourceSource.
        source = g_source;
    }
    if (source) return source(name, size);
    return ResourceLoader::Instance()->Load(name, size);
}

namespace audio_testing {

void SetResourceSource(ResourceSource source)
{
    std::lock_guard<std::mutex> lock(g_sourceMutex);
    g_source = std::move(source);
}

}  // namespace audio_testing
