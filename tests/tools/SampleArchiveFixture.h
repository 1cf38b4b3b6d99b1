// The device on a hidden window with the sample data's archive, as the build
// wrote it, beside the executable and no loose files in the working folder:
// everything the game's loaders read comes from the sample.
#pragma once

#include <filesystem>
#include <string>

#include "engine/animation/AnimationLibrary.h"
#include "engine/audio/SoundEffects.h"
#include "engine/files/ResourceLoader.h"
#include "platform/audio/AudioTesting.h"
#include "platform/win32/Win32Testing.h"
#include "tests/engine/GraphicsFixture.h"
#include "tests/support/TempFolder.h"

class SampleArchiveFixture : public GraphicsFixture {
protected:
    void SetUp() override
    {
        GraphicsFixture::SetUp();
        platform_testing::SetModuleFolder(std::string(VSK_SAMPLE_DATA) + "/");
        previous = std::filesystem::current_path();
        std::filesystem::current_path(work.Path());
        platform_testing::UseManualAudio();
        platform_testing::SetActive(true);
        SoundEffects::Instance()->Init(nullptr);
        ASSERT_EQ(Create(), 0);
    }
    void TearDown() override
    {
        AnimationLibrary::DestroyInstance();
        SoundEffects::Instance()->Shutdown();
        std::filesystem::current_path(previous);
        platform_testing::SetModuleFolder("");
        GraphicsFixture::TearDown();
        ResourceLoader::DestroyInstance();
    }

    TempFolder work;
    std::filesystem::path previous;
};
