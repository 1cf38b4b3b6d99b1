// One .pg8 layered animation: its images and sounds (handed to the texture
// cache and the sound effects), its frames, the play position, and the
// script state of the tutorial pages. Loading is in AnimationLoad.cpp,
// playback and drawing in AnimationPlayback.cpp, scripts in AnimationScript.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/animation/AnimationRecords.h"
#include "engine/animation/ScriptSlot.h"

struct TextureEntry;

class LayeredAnimation {
public:
    // Empty: no frames, frame 0, idle script slots.
    LayeredAnimation();
    // Gives back what the animation still holds.
    ~LayeredAnimation();
    LayeredAnimation(const LayeredAnimation&) = delete;
    LayeredAnimation& operator=(const LayeredAnimation&) = delete;

    // Reads the file through the resource loader; a missing file leaves the
    // animation empty. Both return 0, whatever happened.
    int Load(const std::string& name);
    // Nothing past size is read: a file too short for its resource data
    // keeps the resources that are whole, one too short for its frames keeps
    // the whole frames there are.
    int LoadFromMemory(const unsigned char* bytes, std::size_t size);
    // Gives back every image and sound taken and drops the frames: the
    // animation is empty afterwards, and releasing again does nothing.
    void ReleaseResources();

    // Rewinds: frame 0, the loop flag as given, the script's intro pending;
    // empties both text canvases.
    void Start(std::int32_t loop);
    // 1 when the current frame is the last (always without frames).
    std::int32_t IsAtEnd() const;
    // Moves on, held at the last frame.
    void Advance(std::int32_t frames);
    // The index clamped to the frames there are; without frames one zeroed frame.
    const AnimationFrame* GetFrame(std::int32_t index) const;
    // Moves to the next picture frame; at the last frame wraps to the first
    // picture only when looping.
    void StepShown();
    // A command frame, or a frame outside the animation, draws nothing.
    void DrawFrame(std::int32_t frame, float alpha, const ScreenOffset* offset);
    void DrawFrameRotated(std::int32_t frame, std::int32_t angle, float alpha, const ScreenOffset* offset);
    // As quads in the stage's world; returns the next frame, 0 after the last.
    std::int32_t DrawFrame3D(std::int32_t frame, float alpha, const WorldOffset* offset);
    // The current frame (frame 0 while it is negative), if a picture frame.
    void DrawCurrent(float alpha, const ScreenOffset* offset);

    // One tick of the frame script, and its drawing in the same frame.
    void RunScript();
    void DrawScript();
    // The index just past the n-th picture frame from frame 0: the frame count
    // if there are fewer, 0 for n <= 0.
    std::int32_t IndexAfterPicture(std::int32_t n) const;

    // As read from the file.
    unsigned char header[ANIMATION_HEADER_KEPT] = {};
    AnimationResource resources[ANIMATION_RESOURCES] = {};
    char text[ANIMATION_TEXT_SIZE] = {};
    char introText[ANIMATION_TEXT_SIZE] = {};

    // Play state.
    std::int32_t loop = 0;
    std::int32_t frameCount = 0;
    std::int32_t currentFrame = 0;  // -1 after a stop
    std::unique_ptr<AnimationFrame[]> frames;

    // Script state.
    std::int32_t introPending = 0;
    std::int32_t lastPictureFrame = 0;
    std::uint32_t typingClock = 0;
    std::int32_t typingTick = 0;
    // Nothing sets it: a charge command holds its script for good.
    std::int32_t chargeFlag = 0;
    std::int32_t gaugeA = 0;
    std::int32_t gaugeB = 0;
    ScriptSlot slots[SCRIPT_SLOTS];

private:
    // What the table entry was handed over as, and whether the texture cache
    // or the sound effects took it: only what was taken is given back.
    struct Held {
        std::int32_t type = 0;
        std::string name;  // UTF-8, as the cache or the sound effects keep it
        bool taken = false;
    };

    void TakeResources(const unsigned char* bytes, std::size_t size, std::size_t* position);
    void Rewind(std::int32_t loopFlag);
    bool IsPicture(std::int32_t index) const;
    // An image layer's image (bound for drawing), its size and its table
    // offset; false for any other layer. Plays a sound layer.
    struct PlacedImage {
        const TextureEntry* image = nullptr;
        float halfWidth = 0.0f;
        float halfHeight = 0.0f;
        float x = 0.0f;  // the table entry's offset
        float y = 0.0f;
    };
    bool PlaceLayer(const AnimationLayer& layer, PlacedImage* placed) const;
    void DrawFlat(std::int32_t frame, std::int32_t extraAngle, float alpha, const ScreenOffset* offset);
    void RunCommand(std::int32_t* cur, bool blocked);

    Held held_[ANIMATION_RESOURCES];
};
