// Reading a .pg8 file: its images go to the texture cache and its sounds to
// the sound effects, which count references by name; its frames are kept.
#include <algorithm>
#include <cstring>
#include <new>

#include "engine/animation/LayeredAnimation.h"
#include "engine/audio/SoundEffects.h"
#include "engine/files/Lzss.h"
#include "engine/files/ResourceLoader.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/ImageSize.h"
#include "engine/graphics/TextureManager.h"
#include "platform/cp932/Cp932.h"
#include "platform/winmm/Time.h"

namespace {

constexpr std::uint8_t ANIMATION_PURGE_CLASS = 2;

std::uint32_t U32At(const unsigned char* p)
{
    std::uint32_t v = 0;
    std::memcpy(&v, p, 4);
    return v;
}

// A text field of the file, cut at its last byte if it has no end of its own.
template <std::size_t N>
void CopyField(char (&field)[N], const unsigned char* from)
{
    std::memcpy(field, from, N);
    field[N - 1] = '\0';
}

}  // namespace

LayeredAnimation::LayeredAnimation() = default;

LayeredAnimation::~LayeredAnimation() { ReleaseResources(); }

int LayeredAnimation::Load(const std::string& name)
{
    int size = 0;
    int decoded = 0;
    std::unique_ptr<unsigned char[]> bytes(ResourceLoader::Instance()->Load(name, &size, &decoded));
    if (bytes) LoadFromMemory(bytes.get(), static_cast<std::size_t>(std::max(0, std::min(size, decoded))));
    return 0;
}

int LayeredAnimation::LoadFromMemory(const unsigned char* bytes, std::size_t size)
{
    ReleaseResources();
    if (bytes == nullptr || size < ANIMATION_RESOURCE_DATA) return 0;  // not even the whole table

    std::memcpy(header, bytes, sizeof(header));
    CopyField(text, bytes + ANIMATION_TEXT_FIELD);
    CopyField(introText, bytes + ANIMATION_INTRO_FIELD);
    std::memcpy(resources, bytes + ANIMATION_RESOURCE_TABLE, sizeof(resources));
    for (AnimationResource& entry : resources) entry.name[sizeof(entry.name) - 1] = '\0';

    std::size_t position = ANIMATION_RESOURCE_DATA;
    TakeResources(bytes, size, &position);

    // The frames the header claims, as far as whole frames are there.
    const std::uint64_t declared = U32At(bytes + ANIMATION_FRAME_COUNT_FIELD);
    const std::uint64_t present = (size - position) / sizeof(AnimationFrame);
    std::uint64_t count = std::min({declared, present, std::uint64_t{ANIMATION_MAX_FRAMES}});
    if (count > 0) {
        frames.reset(new (std::nothrow) AnimationFrame[count]);
        if (!frames) count = 0;
    }
    if (count > 0) std::memcpy(frames.get(), bytes + position, count * sizeof(AnimationFrame));
    frameCount = static_cast<std::int32_t>(count);
    for (std::int32_t f = 0; f < frameCount; ++f) {
        AnimationFrame& frame = frames[f];
        frame.text[sizeof(frame.text) - 1] = '\0';
        for (AnimationLayer& layer : frame.layers) layer.alpha = NormaliseLayerAlpha(layer.alpha);
    }
    Rewind(0);
    return 0;
}

// Walks the table in order; each image or sound's stream follows the one
// before it. Data that runs past the end of the file ends the walk: neither
// it nor anything after it is there.
void LayeredAnimation::TakeResources(const unsigned char* bytes, std::size_t size, std::size_t* position)
{
    for (int k = 0; k < ANIMATION_RESOURCES; ++k) {
        const AnimationResource& entry = resources[k];
        if (entry.type != RESOURCE_IMAGE && entry.type != RESOURCE_SOUND) continue;
        const std::uint64_t packed = entry.packedSize;
        if (*position + packed > size) {
            *position = size;
            return;
        }
        const unsigned char* stream = bytes + *position;
        *position += static_cast<std::size_t>(packed);

        std::string name;
        if (entry.name[0] == '\0' || !Cp932ToUtf8(entry.name, &name)) continue;
        if (entry.unpackedSize > ANIMATION_MAX_RESOURCE_SIZE) continue;
        // A stream shorter than its stated size gives what it holds and zeros
        // (as every packed stream reads); the image or sound decides.
        std::int32_t length = 0;
        unsigned char* decoded = UnpackLzss(stream, entry.unpackedSize, entry.packedSize, packed, nullptr, &length);
        if (decoded == nullptr) continue;
        Held& held = held_[k];
        held.type = entry.type;
        if (entry.type == RESOURCE_IMAGE) {
            // The cache keeps an image under its file-name part.
            held.name = FileNamePart(name.c_str());
            held.taken = TextureManager::Instance()->LoadFromMemory(held.name.c_str(), decoded, length,
                                                                     ANIMATION_PURGE_CLASS) != 0;
        } else {
            held.name = name;
            held.taken = SoundEffects::Instance()->LoadFromMemory(held.name, decoded, length) != nullptr;
        }
    }
}

void LayeredAnimation::ReleaseResources()
{
    for (Held& held : held_) {
        if (held.taken) {
            if (held.type == RESOURCE_IMAGE) {
                TextureManager::Instance()->Release(held.name.c_str());
            } else {
                SoundEffects::Instance()->Unload(held.name);
            }
        }
        held = Held{};
    }
    frames.reset();
    frameCount = 0;
    currentFrame = 0;
}

void LayeredAnimation::Rewind(std::int32_t loopFlag)
{
    loop = loopFlag;
    currentFrame = 0;
    introPending = 1;
    chargeFlag = 0;
    lastPictureFrame = 0;
    typingClock = timeGetTime();
    Graphics* graphics = Graphics::Instance();
    graphics->messageCanvas.Clear();
    graphics->secondCanvas.Clear();
}
