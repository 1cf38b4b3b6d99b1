// One frame of stage play: the stage camera, the board and HUD layers, what
// the play state adds on top, the block debris and the pause label; for
// live play and for the attract demo's replays.
#include <algorithm>
#include <cmath>

#include "engine/animation/AnimationLibrary.h"
#include "engine/graphics/Graphics.h"
#include "game/play/PlayAnimations.h"
#include "game/play/PlayField.h"
#include "game/play/ScreenImages.h"
#include "platform/winmm/Time.h"

namespace {

constexpr float NORMAL_EYE = 800.0f;
// The hole moves are laid out for 37 frames: the eye dives from the normal
// distance to 8 units above the board, or climbs back. Later frames hold
// the last distance, so the eye never passes the board or its far plane.
constexpr float CLOSEST_EYE = 8.0f;
constexpr float EYE_STEP = 22.0f;
constexpr float TURN_STEP = 10.0f;

AnimationLibrary* Animations() { return AnimationLibrary::Instance(); }

RectF Box(float left, float top, float right, float bottom) { return RectF{left, top, right, bottom}; }

}  // namespace

void PlayField::Draw() { DrawPlay(false); }

void PlayField::DrawReplay() { DrawPlay(true); }

void PlayField::DrawPlay(bool replay)
{
    SetStageCamera(NORMAL_EYE, 0.0f);
    SpriteRenderer& sprites = Graphics::Instance()->sprites;
    const RectF screen = Box(0.0f, 0.0f, 800.0f, 600.0f);
    auto dim = [&] { sprites.FillRect(&screen, fade, 0x000000); };
    switch (state) {
    case PLAY_READY_GO:
        DrawLayers(replay);
        Animations()->DrawCurrent(READY_GO_ANIMATION, nullptr, 1.0f);
        break;
    case PLAY_PLAYING: DrawLayers(replay); break;
    case PLAY_CLEAR_DONE:
        if (replay) DrawClearSequence();
        else DrawLayers(replay);
        break;
    case PLAY_BLACK_HOLE_FALL: {
        const auto n = static_cast<float>(blackHoleFall);
        SetStageCamera(std::max(NORMAL_EYE - EYE_STEP * n, CLOSEST_EYE), TURN_STEP * n);
        DrawLayers(replay);
        Animations()->DrawFrame(BLACK_HOLE_ANIMATION, blackHoleFall, nullptr, 1.0f);
        break;
    }
    case PLAY_WHITE_HOLE_EXIT: {
        const auto n = static_cast<float>(whiteHoleExit);
        SetStageCamera(std::min(CLOSEST_EYE + EYE_STEP * n, NORMAL_EYE), TURN_STEP * n);
        DrawLayers(replay);
        Animations()->DrawFrame(WHITE_HOLE_ANIMATION, whiteHoleExit, nullptr, 1.0f);
        break;
    }
    case PLAY_TIME_UP:
        DrawLayers(replay);
        dim();
        Animations()->DrawCurrent(TIME_UP_ANIMATION, nullptr, 1.0f);
        break;
    case PLAY_ROULETTE_SPIN:
        DrawLayers(replay);
        dim();
        DrawRoulette();
        break;
    case PLAY_ROULETTE_WON:
        DrawLayers(replay);
        dim();
        DrawRoulette();
        if (!replay) DrawScreenImagePercent("tq1051.png", Box(0, 0, 480, 128), Box(160, 236, 640, 364));
        break;
    case PLAY_ROULETTE_LOST:
        DrawLayers(replay);
        DrawRoulette();
        dim();  // over the panel
        if (!replay) DrawScreenImagePercent("tq1052.png", Box(0, 0, 640, 128), Box(80, 236, 720, 364));
        break;
    case PLAY_GAME_OVER:
        DrawLayers(replay);
        dim();
        Animations()->DrawCurrent(GAME_OVER_ANIMATION, nullptr, 1.0f);
        break;
    case PLAY_STAGE_CLEAR:
    case PLAY_CLEAR_UNUSED: DrawClearSequence(); break;
    default: break;
    }
    debris.Draw();
    if (!replay && paused) DrawScreenImagePercent("tq1066.png", Box(0, 0, 180, 64), Box(310, 268, 490, 332));
}

void PlayField::DrawLayers(bool replay)
{
    DrawBackground();
    DrawCells();
    balls.Draw();
    DrawFloatingMessages();
    DrawBombsAndGauge();
    DrawHud();
    DrawRadar();
    if (replay) DrawReplayLabels();
    else DrawPowerDrum();
}

void PlayField::DrawRoulette()
{
    static const float LAMPS[ROULETTE_SLOTS][2] = {{368, 147}, {518, 233}, {518, 402},
                                                   {368, 488}, {218, 402}, {218, 233}};
    static const float HIGHLIGHTS[ROULETTE_SLOTS][2] = {{352, 132}, {502, 217}, {502, 387},
                                                        {352, 472}, {202, 387}, {202, 217}};
    DrawScreenImage("tq1041.png", Box(0, 0, 800, 96), Box(0, 22, 800, 118), 1.0f);
    // The spin counter only grows; its lit slot moves on every third tick.
    const int lit = static_cast<int>(static_cast<std::uint32_t>(spinCounter) / 3 % ROULETTE_SLOTS);
    const float hx = HIGHLIGHTS[lit][0];
    const float hy = HIGHLIGHTS[lit][1];
    for (int i = 0; i < ROULETTE_SLOTS; ++i) {
        const float x = LAMPS[i][0];
        const float y = LAMPS[i][1];
        DrawScreenImage(rouletteSlots[i] != 0 ? "tq1042.png" : "tq1043.png", Box(0, 0, 64, 64), Box(x, y, x + 64, y + 64),
                        1.0f);
        DrawScreenImage("tq1062.png", Box(0, 0, 96, 96), Box(hx, hy, hx + 96, hy + 96), 1.0f);
    }
}

void PlayField::DrawReplayLabels()
{
    // Reduced to a whole turn first, so that the blink keeps its shape
    // however long the machine has been up.
    const std::uint32_t degrees = timeGetTime() / 5 % 360;
    const auto blink = static_cast<float>(std::sin(static_cast<double>(degrees) * 3.14159265358979323846 / 180.0) + 0.25);
    DrawScreenImage("tq1054.png", Box(0, 0, 144, 48), Box(328, 196, 472, 244), blink);
    DrawScreenImage("tq1053.png", Box(0, 0, 240, 128), Box(0, 472, 240, 600), 1.0f);
}

void PlayField::DrawFloatingMessages()
{
    for (const FloatingMessage& message : floatingMessages) {
        const ScreenOffset offset{message.x, message.y};
        Animations()->DrawFrame(message.animation, message.frame, &offset, 1.0f);
    }
}
