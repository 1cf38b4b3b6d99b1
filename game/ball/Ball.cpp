/*
 * Moves one ball through a tick and applies what it touches. Step ages the timers, turns gravity
 * and cell forces into a velocity and a displacement, and leaves the displacement's length in
 * remainingStep. AdvanceSubstep then spends it in pieces until it returns 0. TouchCell and
 * BounceOffWall may rewrite velocity and displacement between pieces, so a contact changes the
 * rest of the same tick.
 */
#include "game/ball/Ball.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/animation/AnimationLibrary.h"
#include "engine/audio/SoundEffects.h"
#include "engine/input/Controls.h"
#include "engine/input/FrameTimer.h"
#include "game/ball/BoardMath.h"
#include "game/ball/CellKinds.h"
#include "game/ball/Contact.h"
#include "game/play/StageMap.h"
#include "platform/winmm/Time.h"

namespace {

const char* const POWER_USE_ANIMATION = "TQ_自分パワー使用.pg8";
const char* const DAMAGE_ANIMATION = "TQ_自分ダメージ.pg8";
const char* const STONE_SOUND = "A_壁反射石.WAV";
const char* const WOOD_SOUND = "A_壁反射木.WAV";
const char* const BREAK_SOUND = "A_ブロック破壊.WAV";

constexpr std::uint32_t WALL_SOUND_GAP_MS = 250;
constexpr float BUMPER_SPEED = 64.0f;

// The gravity term grows with the sixth power of the tick's length and would
// overflow single precision beyond about 2.3e8 ms (a replay's recorded frame
// time, or a machine that slept for days). The step's length is bounded far
// above anything real play produces; the caps make the outcome the same.
constexpr std::uint32_t LONGEST_STEP_MS = 1u << 24;

float Manhattan(float x, float y) { return std::fabs(x) + std::fabs(y); }

// Scales (x, y) down to `cap` in the |x| + |y| measure when it is strictly
// longer; returns the resulting length.
float CapTo(float* x, float* y, float cap)
{
    const float length = Manhattan(*x, *y);
    // Written as a negation so that a not-a-number length also leaves the vector alone. With cap
    // 16, (12, 12) has length 24 and becomes (8, 8).
    if (!(length > cap)) return length;
    const float scale = cap / length;
    *x *= scale;
    *y *= scale;
    return cap;
}

}  // namespace

std::int32_t TimerMinusMs(std::int32_t timer, std::uint32_t ms)
{
    // Worked out in 64 bits because ms can exceed the signed range: 100 less 4000000000 stops at
    // the lowest 32-bit value instead of wrapping to a positive time.
    const std::int64_t result = std::int64_t{timer} - std::int64_t{ms};
    return static_cast<std::int32_t>(std::max<std::int64_t>(result, std::numeric_limits<std::int32_t>::min()));
}

Ball::Ball() = default;

void Ball::Reset(float atX, float atY)
{
    x = atX;
    y = atY;
    previousX = atX;
    previousY = atY;
    velocityX = velocityY = 0.0f;
    impulseX = impulseY = 0.0f;
    forceX = forceY = 0.0f;
    state = BALL_NORMAL;
    boardAngle = 90.0f;
    hitTimer = 0;
    animationCounter = 0;
    damageCooldown = 0;
    spinAngle = 0.0f;
    spinSpeed = 0.0f;
    barrierCountdown = 0;
    holdTimer = 0;
    remove = 0;
    accelerating = 0;
    trail.clear();
}

// A newly built ball has limit 0, which makes CapTo shrink every movement to nothing, so this has
// to run before the first Step.
void Ball::SetMaxSpeed(std::uint32_t fast) { speedLimit = fast != 0 ? FAST_SPEED_LIMIT : NORMAL_SPEED_LIMIT; }

void Ball::SetState(std::int32_t newState)
{
    state = newState;
    // UpdateStatus ends a state once the counter reaches the animation's frame count; an old count
    // could end the new state at once.
    animationCounter = 0;
}

void Ball::DamageBarrier(std::int32_t n)
{
    const std::int64_t left = std::int64_t{barrierCountdown} - n;
    barrierCountdown = static_cast<std::int32_t>(std::max<std::int64_t>(left, std::numeric_limits<std::int32_t>::min()));
    // A hit that lands exactly on 0 leaves the level as it is; the next UpdateStatus clears it.
    if (barrierCountdown < 0) {
        barrierCountdown = 0;
        barrierLevel = 0;
    }
}

void Ball::StartAcceleration()
{
    accelerating = 1;
    trail.clear();
}

void Ball::StopAcceleration()
{
    accelerating = 0;
    trail.clear();
}

void Ball::PushTrailPoint()
{
    // Step adds one point and each long piece another, so an accelerating tick of 32 units pushes
    // 16 and replaces the whole trail.
    trail.push_back({x, y, spinAngle});
    while (trail.size() > TRAIL_LENGTH) trail.pop_front();
}

void Ball::Step(float angle)
{
    ++animationCounter;
    // Runs before the movement so that a hold released now lets the ball move in this same tick.
    UpdateStatus();

    const std::uint32_t ms = FrameTimer::Instance()->Delta();
    if (hitTimer > 0) hitTimer = TimerMinusMs(hitTimer, ms);
    if (damageCooldown > 0) damageCooldown = TimerMinusMs(damageCooldown, ms);

    // Tenths of a second: 16 ms gives 0.16. Only the physics uses the bounded time; the timers
    // above take ms whole.
    const float m = static_cast<float>(std::min(ms, LONGEST_STEP_MS)) * 0.01f;
    boardAngle = angle;
    previousX = x;
    previousY = y;
    if (accelerating) PushTrailPoint();

    // Spin goes by ticks, not by time: each tick keeps nine tenths of the speed, as in 10, 9, 8.1.
    spinAngle += spinSpeed;
    spinSpeed *= 0.9f;

    // A held ball keeps its velocity and rolls on with it when the hold ends.
    if (holdTimer <= 0) {
        // Board angle 0 gives 90 degrees here, so (c, s) is (0, 1) and gravity pulls towards +y,
        // down the board.
        const float theta = (angle + 90.0f) * DEGREES_TO_RADIANS;
        const float c = BoardCos(theta);
        const float s = BoardSin(theta);
        // ImpulseStep takes a quarter off the impulse each time, so one of length 64 keeps this
        // branch for 15 ticks.
        if (Length({impulseX, impulseY}) > 1.0f) ImpulseStep(m, c, s);
        else RollingStep(m, c, s);
    }
    // Cleared even during a hold, or the forces would pile up until the release.
    forceX = 0.0f;
    forceY = 0.0f;
}

void Ball::ImpulseStep(float m, float c, float s)
{
    // 128 for the normal ball. That leaves room for a bumper's 64, at most about 90.5 in |x| +
    // |y|, which RollingStep's velocity cap of 32 would cut.
    const float limit = 8.0f * speedLimit;
    const float fall = 4.9f * m * m;
    // Uses the velocity from before this tick's gravity, so it must precede the velocity update.
    // Forces shift the ball here but leave no lasting speed.
    displacementX = velocityX + forceX + fall * c;
    displacementY = velocityY + forceY + fall * s;
    velocityX += 9.8f * m * c;
    velocityY += 9.8f * m * s;
    remainingStep = CapTo(&displacementX, &displacementY, limit);
    CapTo(&velocityX, &velocityY, limit);
    impulseX *= 0.75f;
    impulseY *= 0.75f;
}

void Ball::RollingStep(float m, float c, float s)
{
    const float g = accelerating ? 9.8f : 4.9f;
    const float m15 = 1.5f * m;
    const float m2 = 2.0f * m;
    // Four stages weighted 1, 2, 2, 1 over 6, in the manner of Runge-Kutta, give an extra shift K
    // along gravity. At m = 0.16 without acceleration K is about 0.05, while gravity adds about
    // 1.57 to the velocity.
    const float k1 = g * (m * m * m);
    const float k2 = m * (g * (m15 * m15) + k1 / 2.0f);
    const float k3 = m * (g * (m15 * m15) + k2 / 2.0f);
    const float k4 = m * (g * (m2 * m2) + k3);
    const float K = (k1 + 2.0f * k2 + 2.0f * k3 + k4) * 0.16666667f;

    const float G = accelerating ? 39.2f : 9.8f;
    velocityX += m * (G * c + forceX);
    velocityY += m * (G * s + forceY);
    displacementX = velocityX + K * c;
    displacementY = velocityY + K * s;
    // The velocity may hold twice what one tick can move: 32 against 16 for the normal ball.
    remainingStep = CapTo(&displacementX, &displacementY, accelerating ? 2.0f * speedLimit : speedLimit);
    CapTo(&velocityX, &velocityY, accelerating ? 4.0f * speedLimit : 2.0f * speedLimit);
}

std::int32_t Ball::AdvanceSubstep()
{
    if (holdTimer > 0) {
        remainingStep = 0.0f;
        return 0;
    }
    // The last piece leaves the displacement set, so the caller must stop at 0; another call would
    // move the ball by it again.
    if (remainingStep <= 2.0f) {
        x += displacementX;
        y += displacementY;
        remainingStep = 0.0f;
        return 0;
    }
    if (accelerating) PushTrailPoint();
    // With 5 left and displacement (3, 2), f is 0.4: the ball moves (1.2, 0.8) and keeps (1.8,
    // 1.2) with 3 left.
    const float f = 2.0f / remainingStep;
    const float sx = f * displacementX;
    const float sy = f * displacementY;
    x += sx;
    y += sy;
    displacementX -= sx;
    displacementY -= sy;
    remainingStep -= 2.0f;
    return remainingStep > 0.0f ? 1 : 0;
}

void Ball::BounceOffWall(float pushX, float pushY, float contactX, float contactY, float, float restitution)
{
    const BoardVector n = Normalised({pushX, pushY});
    // TouchCell measures its sound gap from this stamp, so it has to be asked before the bounce
    // for the wall sound to play.
    lastBounceTime = timeGetTime();
    x = contactX + 20.5f * n.x;
    y = contactY + 20.5f * n.y;

    displacementX *= 0.1f;
    displacementY *= 0.1f;
    // fabs makes the correction point away from the wall whichever way the ball was heading. A
    // displacement of (0, 10) against normal (0, -1) is cut to (0, 1), across is 2, and the result
    // is (0, -1).
    const float across = 2.0f * std::fabs(n.x * displacementX + n.y * displacementY);
    displacementX += across * n.x;
    displacementY += across * n.y;

    const BoardVector u = Normalised({displacementX, displacementY});
    // Direction comes from the bounced displacement, size from the old speed: 20 with restitution
    // 1.2 gives 18, or 48 while accelerating.
    const float speed = Length({velocityX, velocityY}) * restitution * (accelerating ? 2.0f : 0.75f);
    velocityX = speed * u.x;
    velocityY = speed * u.y;

    // The tick's movement as seen on the screen, so the spin follows screen left and right;
    // movement with no sideways part keeps the old spin.
    const BoardVector w = Turned({x - previousX, y - previousY}, -boardAngle);
    const float newSpeed = Length({velocityX, velocityY});
    if (w.x > 0.0f) spinSpeed = -newSpeed;
    else if (w.x < 0.0f) spinSpeed = newSpeed;
}

std::int32_t Ball::TouchCell(StageCell* cell, const Contact*)
{
    const int kind = CellKindOf(cell->kind);
    switch (KindInfo(kind).touch) {
    case TouchReaction::StoneSound:
    case TouchReaction::WoodSound:
        // Unsigned subtraction stays right when the system clock wraps round to 0.
        if (timeGetTime() - lastBounceTime > WALL_SOUND_GAP_MS) {
            SoundEffects::Instance()->Play(KindInfo(kind).wooden ? WOOD_SOUND : STONE_SOUND);
        }
        return 1;
    case TouchReaction::Bumper: {
        const BoardVector u = Normalised({velocityX, velocityY});
        velocityX = BUMPER_SPEED * u.x;
        velocityY = BUMPER_SPEED * u.y;
        impulseX = velocityX;
        return 1;
    }
    case TouchReaction::Stopper:
        // With both at zero, the bounce asked for by returning 1 has no speed to give back.
        displacementX = displacementY = 0.0f;
        velocityX = velocityY = 0.0f;
        return 1;
    case TouchReaction::PassThrough: return 0;
    case TouchReaction::HitFlashAndBreak: SoundEffects::Instance()->Play(BREAK_SOUND); [[fallthrough]];
    case TouchReaction::HitFlash: hitTimer = HIT_FLASH_MS; return 1;
    case TouchReaction::Bounce: break;
    }
    return 1;
}

void Ball::UpdateStatus()
{
    if (holdTimer > 0) {
        Controls* controls = Controls::Instance();
        if ((controls->CancelState() & 3) != 0 || (controls->Power1KeyState() & 3) != 0) {
            holdTimer = std::max(TimerMinusMs(holdTimer, FrameTimer::Instance()->Delta()), 0);
        } else {
            holdTimer = 0;  // letting go ends the hold
        }
    }

    const char* animation = nullptr;
    if (barrierCountdown > 0) {
        --barrierCountdown;
        // After the decrement, 100 to 149 is green, 50 to 99 yellow and 0 to 49 red; 150 or more
        // gives level 0.
        switch (barrierCountdown / 50) {
        case 2: barrierLevel = 1; break;  // green
        case 1: barrierLevel = 2; break;  // yellow
        case 0: barrierLevel = 3; break;  // red
        default: barrierLevel = 0; break;
        }
        // While the barrier is up only the power-use state can end.
        if (state == BALL_POWER_USE) animation = POWER_USE_ANIMATION;
    } else {
        barrierCountdown = 0;
        barrierLevel = 0;
        if (state == BALL_DAMAGE) animation = DAMAGE_ANIMATION;
        if (state == BALL_POWER_USE) animation = POWER_USE_ANIMATION;
    }
    if (animation != nullptr && animationCounter >= AnimationLibrary::Instance()->FrameCount(animation)) {
        state = BALL_NORMAL;
        animationCounter = 0;
    }
}
