// A device to draw on, the sound effects on a hand-pulled mix, and helpers
// that load animations written in memory.
#pragma once

#include <cstring>
#include <vector>

#include "engine/animation/LayeredAnimation.h"
#include "engine/audio/SoundEffects.h"
#include "platform/audio/AudioTesting.h"
#include "tests/engine/GraphicsFixture.h"
#include "tests/fixtures/SoundFiles.h"
#include "tests/support/ImageBytes.h"
#include "tools/writers/AnimationWriter.h"

class AnimationFixture : public GraphicsFixture {
protected:
    void SetUp() override
    {
        GraphicsFixture::SetUp();
        platform_testing::UseManualAudio();
        SoundEffects::Instance()->Init(nullptr);
        ASSERT_EQ(Create(), 0);
        cache = TextureManager::Instance();
    }
    void TearDown() override
    {
        SoundEffects::Instance()->Shutdown();
        GraphicsFixture::TearDown();
    }

    static void LoadInto(LayeredAnimation& animation, const std::vector<unsigned char>& bytes)
    {
        animation.LoadFromMemory(bytes.data(), bytes.size());
    }
    static std::vector<unsigned char> Png(int w, int h, std::uint32_t colour = 0xFFFF0000)
    {
        return PngBytes(w, h, Solid(w, h, colour));
    }
    // A second of a constant level, long enough to overlap with itself.
    static std::vector<unsigned char> Beep()
    {
        return fixtures::MakeWav({44100, 2, 16, false}, std::vector<int>(88200, 1000));
    }
    std::int32_t References(const char* name)
    {
        const TextureEntry* entry = cache->Find(name);
        return entry != nullptr ? entry->referenceCount : 0;
    }

    // The quads submitted since the last call.
    static std::vector<platform_testing::RecordedDraw> Draws()
    {
        auto draws = platform_testing::RecordedDraws();
        platform_testing::RecordDraws(true);
        return draws;
    }
    template <typename Vertex>
    static std::vector<Vertex> Vertices(const platform_testing::RecordedDraw& draw)
    {
        std::vector<Vertex> v(draw.vertices.size() / sizeof(Vertex));
        std::memcpy(v.data(), draw.vertices.data(), v.size() * sizeof(Vertex));
        return v;
    }

    TextureManager* cache = nullptr;
};
