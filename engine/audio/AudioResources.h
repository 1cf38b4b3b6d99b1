// Sounds and music are read through the resource loader; a test can hand the
// bytes in from memory instead.
#pragma once

#include <functional>
#include <string>

// The resource's bytes (new[]; the caller frees them with delete[]), or null.
unsigned char* LoadAudioResource(const std::string& name, int* size);

namespace audio_testing {
// Replaces the resource loader for sounds and music; null restores it.
using ResourceSource = std::function<unsigned char*(const std::string& name, int* size)>;
void SetResourceSource(ResourceSource source);
}  // namespace audio_testing
