// One tick of stage play: pause and give-up, the replay recording, the play
// states from ready-go to the clear, and the order in which the balls, the
// cells and the effects move.
#include <algorithm>
#include <cstdint>

#include "engine/animation/AnimationLibrary.h"
#include "engine/audio/MusicManager.h"
#include "engine/audio/SoundEffects.h"
#include "engine/input/Controls.h"
#include "engine/input/FrameTimer.h"
#include "game/play/PlayAnimations.h"
#include "game/play/PlayField.h"

namespace {

const char* const STAGE_MUSIC = "whitedilemma.ogg";
const char* const ACCELERATION_SOUND = "A_加速.WAV";
const char* const ROULETTE_SPIN_SOUND = "A_ルーレット回転.WAV";
const char* const ROULETTE_WIN_SOUND = "A_ルーレット当たり.WAV";
const char* const ROULETTE_LOSS_SOUND = "A_ルーレットはずれ.WAV";

// The ball may move from this frame of the ready-go announcer on.
constexpr std::int32_t READY_GO_PLAY_FRAME = 91;
constexpr std::int32_t GAUGE_POINT_MS = 1000;
constexpr std::int32_t HOLD_MS = 1000;
constexpr std::int32_t BARRIER_STEPS = 150;
constexpr std::int32_t DRUM_REST = 120;  // the drum rests on multiples of this
constexpr std::int32_t DRUM_SPIN = 15;
constexpr float TIME_UP_FADE_STEP = 0.05f;
constexpr float TIME_UP_FADE_MAX = 0.5f;
constexpr float ROULETTE_FADE_STEP = 0.0125f;
constexpr std::uint32_t CLEAR_FRAMES = 75;

// The three powers and what each costs in bombs.
enum Power : std::int32_t { POWER_HOLD = 1, POWER_BARRIER = 2, POWER_BURST = 3 };
std::int32_t Cost(int power) { return power; }

AnimationLibrary* Animations() { return AnimationLibrary::Instance(); }
Controls* Input() { return Controls::Instance(); }

}  // namespace

int PlayField::Update() { return Tick(false); }

int PlayField::UpdateReplay() { return Tick(true); }

int PlayField::Tick(bool replay)
{
    if (!replay && Input()->PausePressed()) {
        paused = paused ? 0 : 1;
        if (paused) SoundEffects::Instance()->StopAll();
        else SoundEffects::Instance()->PlayQueued();
        FrameTimer::Instance()->Reset();
    }
    frameTime = FrameTimer::Instance()->Delta();
    debris.Update();  // the pieces keep falling during the pause

    if (!replay && paused) {
        inputFollowsRecording_ = false;
        // Giving up ends the stage through time-up on the next tick.
        if (Input()->GiveUpPressed()) {
            timeLeft = 0;
            paused = 0;
            givenUp = 1;
        }
    } else {
        if (!replay) {
            // A replay goes from one recorded tick to the next, and starts
            // from no input: after a pause (whose ticks it does not hold) and
            // on the stage's first tick, the recorded keys and buttons read as
            // changes from the last recorded tick, or from none. A key pressed
            // during a pause and still held reads as pressed, live as replayed.
            if (!inputFollowsRecording_) {
                Input()->ResumeFrom(recording.empty() ? InputSnapshot{} : recording.back().input);
                inputFollowsRecording_ = true;
            }
            ReplayFrame frame = {frameTime, {}};
            Input()->CopySnapshot(&frame.input);
            recording.push_back(frame);
        }
        const int result = RunStateWork(replay);
        if (result != 0) return result;
        UpdateFloatingMessages();
        ++frameTick;
        if (drumAngle % DRUM_REST != 0) drumAngle += drumSpin;
    }
    const BoardVector camera = balls.GetMainPosition();
    BuildVisibleCells(camera.x, camera.y);
    return 0;
}

int PlayField::RunStateWork(bool replay)
{
    switch (state) {
    case PLAY_READY_GO: ReadyGoWork(replay); break;
    case PLAY_PLAYING: PlayWork(); break;
    case PLAY_BLACK_HOLE_FALL:
        if (blackHoleFall >= Animations()->FrameCount(BLACK_HOLE_ANIMATION)) state = PLAY_WHITE_HOLE_EXIT;
        ++blackHoleFall;
        break;
    case PLAY_WHITE_HOLE_EXIT:
        if (Ball* ball = balls.MainBall()) {
            ball->x = exitX;
            ball->y = exitY;
        }
        ++whiteHoleExit;
        if (whiteHoleExit >= Animations()->FrameCount(WHITE_HOLE_ANIMATION)) state = PLAY_PLAYING;
        break;
    case PLAY_TIME_UP:
        if (!replay) {
            MusicManager::Instance()->StopAll();
            balls.HoldAnimations();
        }
        fade += TIME_UP_FADE_STEP;
        if (fade > TIME_UP_FADE_MAX) fade = TIME_UP_FADE_MAX;
        // The cells run down in replays too, so that the recorded ticks that
        // follow land where they were recorded.
        RunTimedCells();
        RunAnimatingCells();
        if (Animations()->IsAtEnd(TIME_UP_ANIMATION)) {
            Animations()->Start(TIME_UP_ANIMATION);
            if (luck > 0) {
                SetupRoulette();
                state = PLAY_ROULETTE_SPIN;
            } else {
                Animations()->Start(GAME_OVER_ANIMATION);
                state = PLAY_GAME_OVER;
            }
        } else {
            Animations()->Advance(TIME_UP_ANIMATION, 1);
        }
        break;
    case PLAY_ROULETTE_SPIN: {
        ++spinCounter;
        if (!replay && spinCounter % 3 == 0) SoundEffects::Instance()->Play(ROULETTE_SPIN_SOUND);
        if ((Input()->DecideState() & PRESS_RELEASED) == 0) break;
        // The lit slot moves on every third tick.
        const bool won = rouletteSlots[(spinCounter / 3) % ROULETTE_SLOTS] != 0;
        if (!replay) SoundEffects::Instance()->Play(won ? ROULETTE_WIN_SOUND : ROULETTE_LOSS_SOUND);
        state = won ? PLAY_ROULETTE_WON : PLAY_ROULETTE_LOST;
        break;
    }
    // A replay fades out as live play did, so that it keeps step with the
    // recorded ticks.
    case PLAY_ROULETTE_WON:
        fade -= ROULETTE_FADE_STEP;
        if (fade < 0.0f) {
            fade = 0.0f;
            ResumeAfterRoulette();  // back to ready-go, the announcer rewound
        }
        break;
    case PLAY_ROULETTE_LOST:
        fade += ROULETTE_FADE_STEP;
        if (fade > 1.0f) {
            fade = 1.0f;
            Animations()->Start(GAME_OVER_ANIMATION);
            state = PLAY_GAME_OVER;
        }
        break;
    case PLAY_GAME_OVER:
        if (Animations()->IsAtEnd(GAME_OVER_ANIMATION)) {
            if (Input()->AnyKey() & PRESS_RELEASED) return 1;
        } else {
            Animations()->Advance(GAME_OVER_ANIMATION, 1);
        }
        break;
    case PLAY_STAGE_CLEAR: return ClearWork(replay);
    default: break;  // the clear done, and anything else, stand still
    }
    return 0;
}

void PlayField::ReadyGoWork(bool replay)
{
    AnimationLibrary* animations = Animations();
    if (animations->IsAtEnd(READY_GO_ANIMATION)) {
        animations->Start(READY_GO_ANIMATION);
        state = PLAY_PLAYING;
        PlayWork();
        return;
    }
    animations->Advance(READY_GO_ANIMATION, 1);
    FrameTimer::Instance()->Reset();
    // The ball may move while the announcer finishes.
    const std::int32_t frame = animations->CurrentFrame(READY_GO_ANIMATION);
    if (frame < READY_GO_PLAY_FRAME) return;
    if (frame == READY_GO_PLAY_FRAME && !replay) MusicManager::Instance()->Play(STAGE_MUSIC);
    PlayWork();
}

void PlayField::PlayWork()
{
    const int s = std::clamp(stage, 0, STAGES_PER_WORLD - 1);
    elapsed[s] += frameTime;
    SubtractTime(frameTime);
    UpdateBombStock();
    if (CheckTimeOut()) {
        state = PLAY_TIME_UP;
        Animations()->Start(TIME_UP_ANIMATION);
        fade = 0.0f;
        return;
    }

    // In unsigned arithmetic: a recorded frame time can be anything.
    gaugeAccumulator = static_cast<std::int32_t>(static_cast<std::uint32_t>(gaugeAccumulator) + frameTime);
    if (gaugeAccumulator > GAUGE_POINT_MS) {
        AddGauge(1);
        gaugeAccumulator -= GAUGE_POINT_MS;
    }

    boardAngle -= static_cast<float>(Input()->AimRotation());

    Ball* ball = balls.MainBall();
    const PressCode decide = Input()->DecideState();
    if (decide & (PRESS_DOWN | PRESS_HELD)) {
        if (decide & PRESS_DOWN) SoundEffects::Instance()->Play(ACCELERATION_SOUND);
        ball->StartAcceleration();
    } else {
        ball->StopAcceleration();
    }

    // The cancel input uses the selected power and nothing else this tick;
    // otherwise each power key uses and selects its own.
    if (Input()->CancelState() == PRESS_DOWN) UsePower(power);
    else UsePowerKeys();
    TurnPowerDrum();

    RunTimedCells();
    RunAnimatingCells();
    MoveMainBall();
    MoveClones();
}

void PlayField::UsePower(int which)
{
    if (bombs < Cost(which)) return;
    Ball* ball = balls.MainBall();
    switch (which) {
    case POWER_HOLD:
        ball->SetState(BALL_POWER_USE);
        ball->holdTimer = HOLD_MS;
        break;
    case POWER_BARRIER:
        ball->SetState(BALL_POWER_USE);
        ball->barrierCountdown = BARRIER_STEPS;
        break;
    case POWER_BURST: balls.Burst(); break;
    default: return;
    }
    RemoveBombs(Cost(which));
}

void PlayField::UsePowerKeys()
{
    struct Key {
        PressCode (Controls::*state)();
        std::int32_t power;
        std::int32_t drumAngle;
    };
    static const Key keys[] = {
        {&Controls::Power1KeyState, POWER_HOLD, 0},
        {&Controls::Power2KeyState, POWER_BARRIER, -DRUM_REST},
        {&Controls::Power3KeyState, POWER_BURST, -2 * DRUM_REST},
    };
    // Several may fire in one tick, each with the bombs the one before left.
    for (const Key& key : keys) {
        if ((Input()->*key.state)() != PRESS_DOWN || bombs < Cost(key.power)) continue;
        UsePower(key.power);
        power = key.power;
        drumAngle = key.drumAngle;
        drumSpin = 0;
    }
}

void PlayField::TurnPowerDrum()
{
    const std::int32_t step = Input()->PowerSelectStep();
    // A step while the drum turns is ignored.
    if (step == 0 || drumAngle % DRUM_REST != 0) return;
    if (step > 0) {
        power = power % 3 + 1;
        drumSpin = -DRUM_SPIN;
    } else {
        power = (power + 1) % 3 + 1;
        drumSpin = DRUM_SPIN;
    }
    drumAngle += drumSpin;
}

void PlayField::RunTimedCells()
{
    for (auto it = timedCells.begin(); it != timedCells.end();) {
        StageCell& cell = CellAt(it->column, it->row);
        if (cell.timer > frameTime) {
            cell.timer -= frameTime;
            ++it;
        } else {
            cell.state &= ~CELL_TOUCHED;
            it = timedCells.erase(it);
        }
    }
}

void PlayField::RunAnimatingCells()
{
    for (auto it = animatingCells.begin(); it != animatingCells.end();) {
        if (CheckCellAnimationEnd(it->column, it->row) == 1) it = animatingCells.erase(it);
        else ++it;
    }
}

int PlayField::ClearWork(bool replay)
{
    if (clearFrame > CLEAR_FRAMES - 1) {
        clearFrame = CLEAR_FRAMES - 1;
        shatter.Update();
        if (Input()->AnyKey() & PRESS_RELEASED) {
            state = PLAY_CLEAR_DONE;
            if (!replay) {
                MusicManager::Instance()->StopAll();
                SaveReplay();
            }
            return 3;
        }
    }
    ++clearFrame;
    Animations()->Advance(ClearAnnouncer(), 1);
    return 0;
}
