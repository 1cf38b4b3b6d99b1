// The frame script of the tutorial pages: picture frames shown one per tick,
// command frames that type messages, wait, loop pictures and count presses.
#include <algorithm>

#include "engine/animation/LayeredAnimation.h"
#include "engine/animation/OverlayAnimationLibrary.h"
#include "engine/graphics/Graphics.h"
#include "engine/input/Controls.h"
#include "platform/winmm/Time.h"

namespace {

// The values are those of the frames' command field and also index the slots: command 9 keeps its
// state in slots[9]. The close and end commands start no slot of their own but clear another's.
// Renumbering would break the match with both.
enum ScriptCommand : std::int32_t {
    COMMAND_MESSAGE = 1,
    COMMAND_SECOND_WINDOW = 2,
    COMMAND_CLOSE_WINDOW = 3,
    COMMAND_CHARGE = 4,
    COMMAND_END_CHARGE = 5,
    COMMAND_GAUGE = 6,
    COMMAND_MASH = 7,
    COMMAND_END_MASH = 8,
    COMMAND_LOOP = 9,
    COMMAND_WAIT = 10,
};

constexpr std::uint32_t TYPING_INTERVAL_MS = 50;
constexpr std::int32_t GAUGE_PER_PRESS = 7;
constexpr int PROMPT_TOP_SHIFT = -470;

int DecideKey() { return (Controls::Instance()->DecideState() & 1u) != 0 ? 1 : 0; }

int AtTop(std::int32_t band) { return band != 0 ? 1 : 0; }

}  // namespace

// Counts pictures from 1 and skips command frames. With pictures at 0, 2 and 3, n = 2 gives 3, the
// index just after frame 2. Zero or less gives 0 and too few pictures give frameCount; the loop
// command's range check turns both away.
std::int32_t LayeredAnimation::IndexAfterPicture(std::int32_t n) const
{
    if (n <= 0) return 0;
    for (std::int32_t f = 0; f < frameCount; ++f) {
        if (frames[f].kind == FRAME_PICTURE && --n == 0) return f + 1;
    }
    return frameCount;
}

// The command of frame *cur; blocked when something else holds the script
// (the second table: most commands are passed over then).
void LayeredAnimation::RunCommand(std::int32_t* cur, bool blocked)
{
    // f stays the command's own index while *cur may move on. A command that leaves *cur alone
    // holds the script on its frame.
    const std::int32_t f = *cur;
    const AnimationFrame& frame = frames[f];
    ScriptSlot& message = slots[COMMAND_MESSAGE];
    switch (frame.command) {
    case COMMAND_MESSAGE:
        if (blocked) {
            if (message.type == 0) *cur += 1;
            break;
        }
        // The position stays here; RunScript moves it on once the text is complete and the decide
        // key is seen.
        message.Start(COMMAND_MESSAGE, frame.parameterB, frame.parameterA, frame.text, f);
        slots[COMMAND_SECOND_WINDOW].Clear();
        Graphics::Instance()->messageCanvas.ClearWithTexture();
        break;
    case COMMAND_SECOND_WINDOW:
        slots[COMMAND_SECOND_WINDOW].Start(COMMAND_SECOND_WINDOW, frame.parameterB, frame.parameterA, frame.text, 0);
        // The two windows exclude each other, so starting either one clears the other's slot.
        message.Clear();
        Graphics::Instance()->messageCanvas.ClearWithTexture();
        *cur += 1;
        break;
    case COMMAND_CLOSE_WINDOW:
        slots[COMMAND_SECOND_WINDOW].Clear();
        *cur += 1;
        break;
    case COMMAND_CHARGE:
        if (blocked) {
            *cur += 1;
        } else if (chargeFlag != 0) {
            // Reached only with chargeFlag set, and the start uses the flag up. Without it the
            // script waits on this frame.
            gaugeA = 0;
            slots[COMMAND_CHARGE].Start(COMMAND_CHARGE, frame.parameterB, 0, "", 0);
            OverlayAnimationLibrary::Instance()->Restart("hwt_charge.pa8");
            chargeFlag = 0;
            *cur += 1;
        }
        break;
    case COMMAND_END_CHARGE:
        slots[COMMAND_CHARGE].Clear();
        if (!blocked) chargeFlag = 0;
        *cur += 1;
        break;
    case COMMAND_GAUGE:
        if (blocked) break;
        gaugeA = 0;
        slots[COMMAND_GAUGE].Start(COMMAND_GAUGE, 0, frame.parameterB, "", f);
        g_scriptLoopFlag = 1;
        chargeFlag = 0;
        *cur += 1;
        break;
    case COMMAND_MASH:
        if (blocked) {
            *cur += 1;
            break;
        }
        gaugeA = 0;
        gaugeB = 0;
        slots[COMMAND_MASH].Start(COMMAND_MASH, frame.parameterA, f, "", 0);
        *cur += 1;
        break;
    case COMMAND_END_MASH:
        slots[COMMAND_MASH].Clear();
        if (blocked) {
            // With its slot cleared, the charge countdown can no longer throw the script forward.
            // The position stays, so the command runs again when nothing is busy.
            slots[COMMAND_CHARGE].Clear();
        } else {
            *cur += 1;
        }
        break;
    case COMMAND_LOOP: {
        if (blocked) {
            *cur += 1;
            break;
        }
        // The loop runs from the B-th picture frame up to the frame before
        // this one; a loop that has no such range is passed over.
        ScriptSlot& loopSlot = slots[COMMAND_LOOP];
        // With pictures at frames 0 to 4 and this command at frame 5, parameterB 3 gives n = 3:
        // loopPosition is 2, the third picture, and loopEnd is 5. A parameterB of 0 gives n = 0,
        // and 6 gives at least 6; neither makes a loop.
        const std::int32_t n = IndexAfterPicture(frame.parameterB);
        if (n >= 1 && n <= f) {
            loopSlot.Start(COMMAND_LOOP, 0, n, "", f);
            loopSlot.loopEnd = f;
            loopSlot.loopPosition = n - 1;
            loopSlot.exitRequested = 0;
        } else {
            loopSlot.Clear();
            g_scriptLoopBack = f;
        }
        g_scriptLoopFlag = 0;
        *cur += 1;
        break;
    }
    case COMMAND_WAIT:
        if (!blocked) slots[COMMAND_WAIT].Start(COMMAND_WAIT, frame.parameterB, 0, "", f);
        break;
    default: break;  // an unknown command holds the script on its frame
    }
}

// Runs one tick. Active slots are served in a fixed order on a local position, and those that hold
// the script raise busy. Only with busy at 0 does a picture step on or a command run normally. The
// position is stored once, at the end, so the early returns leave it unchanged.
void LayeredAnimation::RunScript()
{
    std::int32_t cur = currentFrame;
    const std::int32_t count = frameCount;
    const int key = DecideKey();

    // DrawScript draws this frame, so the last picture stays on screen while command frames run.
    if (IsPicture(cur)) lastPictureFrame = cur;

    // Done before the early returns because DrawScript types the intro on typingTick too.
    // RunScript therefore has to run before DrawScript in a tick.
    const std::uint32_t now = timeGetTime();
    if (now - typingClock > TYPING_INTERVAL_MS) {
        typingClock = now;
        typingTick = 1;
    } else {
        typingTick = 0;
    }

    // The intro is typed by DrawScript, in the frame's drawing; here only
    // its acknowledgement.
    if (introPending != 0) {
        if (Graphics::Instance()->IsMessageComplete(introText) != 0 && key != 0) introPending = 0;
        return;
    }
    if (cur < 0 || cur >= count) return;  // the script is over

    int busy = 0;
    bool moved = false;
    ScriptSlot& message = slots[COMMAND_MESSAGE];
    ScriptSlot& loopSlot = slots[COMMAND_LOOP];
    if (message.ActiveType() != 0) {
        busy += 1;
        if (Graphics::Instance()->IsMessageComplete(message.text) != 0 && key != 0) {
            message.Clear();
            cur += 1;
            loopSlot.exitRequested = 1;
            // Taken back so that the next frame can be handled in this same tick. A finished wait
            // keeps its count, so its next frame comes a tick later.
            busy -= 1;
            Graphics::Instance()->ClearMessage();
        }
    }
    if (slots[COMMAND_SECOND_WINDOW].ActiveType() != 0) slots[COMMAND_SECOND_WINDOW].CountDown(1);
    if (slots[COMMAND_WAIT].ActiveType() != 0) {
        busy += 1;
        if (slots[COMMAND_WAIT].CountDown(1) != 0) {
            cur += 1;
            loopSlot.exitRequested = 1;
        }
    }
    if (loopSlot.ActiveType() != 0) {
        busy += 2;
        const std::int32_t before = cur;
        // Bounded by the loop's length: a loop always starts on a picture.
        const std::int32_t steps = std::max(loopSlot.loopEnd - loopSlot.extra + 2, 1);
        // The loop's position replaces any step the message or wait made above. With extra 3 and
        // loopEnd 5, at most 5 - 3 + 2 = 4 further steps look for a picture.
        cur = loopSlot.StepLoop();
        for (std::int32_t k = 0; k < steps && g_scriptLoopFlag != 0 && cur >= 0 && cur < count && !IsPicture(cur);
             ++k) {
            cur = loopSlot.StepLoop();
        }
        moved = moved || cur != before;
    }
    if (slots[COMMAND_CHARGE].ActiveType() != 0 && slots[COMMAND_CHARGE].CountDown(1) != 0) {
        busy += 1;
        const std::int32_t before = cur;
        // Jumps forward to the next end-of-charge command. The picture test comes first because a
        // picture's command field does not count. If there is none, cur ends at count and the
        // script is over.
        do {
            cur += 1;
        } while (cur < count && (IsPicture(cur) || frames[cur].command != COMMAND_END_CHARGE));
        cur = std::min(cur, count);
        slots[COMMAND_MASH].Clear();
        slots[COMMAND_CHARGE].Clear();
        moved = moved || cur != before;
    }
    if (slots[COMMAND_GAUGE].ActiveType() != 0) {
        ScriptSlot& gauge = slots[COMMAND_GAUGE];
        busy += 1;
        if (key != 0) gaugeA += GAUGE_PER_PRESS;
        // The gauge does not drain: with a goal of 20, three ticks with the key give 7, 14, 21 and
        // the third closes it.
        if (gaugeA >= gauge.extra) {
            gauge.Clear();
            loopSlot.exitRequested = 1;
        }
    }
    if (slots[COMMAND_MASH].ActiveType() != 0) {
        ScriptSlot& mash = slots[COMMAND_MASH];
        busy += 1;
        const std::int32_t before = cur;
        // One press gives 7 - 1 = 6, then the gauge drains by 1 a tick, so the position moves
        // forward for six ticks. At 0 it steps back, or stands still if the slot's count is 0.
        if (key != 0) gaugeB += GAUGE_PER_PRESS;
        if (gaugeB > 0) gaugeB -= 1;
        if (gaugeB != 0) {
            cur += 1;
        } else if (mash.count != 0) {
            cur = std::max(cur - 1, mash.extra + 1);  // never back onto the mash command or before it
        }
        moved = moved || cur != before;
    }

    // Nothing holds the script: a picture has had its tick and gives way to the next frame, while
    // a command decides for itself whether to move on.
    if (busy == 0) {
        if (cur >= 0 && cur < count) {
            if (IsPicture(cur)) {
                cur += 1;
            } else {
                RunCommand(&cur, false);
            }
        }
    } else if (moved && loopSlot.ActiveType() != COMMAND_LOOP && cur >= 0 && cur < count && !IsPicture(cur)) {
        // Handles a command frame that a slot has just moved onto. While a loop is active,
        // commands inside its range are not run.
        RunCommand(&cur, true);
    }
    currentFrame = cur;
}

void LayeredAnimation::DrawScript()
{
    Graphics* graphics = Graphics::Instance();
    // Before any picture has been reached this is frame 0, and nothing is drawn if that is a
    // command.
    DrawFrame(lastPictureFrame, 1.0f, nullptr);
    const int key = DecideKey();
    if (introPending != 0) {
        if (typingTick != 0) {
            graphics->TypeMessage(introText, 0, 0, key, 1.0f);
        } else {
            graphics->DrawMessageBand(0, 0, 1.0f);
        }
        return;
    }
    const ScriptSlot& message = slots[COMMAND_MESSAGE];
    if (message.ActiveType() != 0) {
        const int top = AtTop(message.extra);
        if (typingTick != 0) {
            graphics->TypeMessage(message.text, top, 0, key, 1.0f);
        } else {
            graphics->DrawMessageBand(top, 0, 1.0f);
        }
        if (graphics->IsMessageComplete(message.text) != 0) {
            if (top != 0) {
                OverlayAnimationLibrary::Instance()->PlayAt("hwt_hitanykey_u.pa8", 0, PROMPT_TOP_SHIFT, 0);
            } else {
                OverlayAnimationLibrary::Instance()->Play("hwt_hitanykey_d.pa8", 0);
            }
        }
    }
    const ScriptSlot& second = slots[COMMAND_SECOND_WINDOW];
    // Typed on every draw instead of on typingTick, with a constant 1 where the message passes the
    // key.
    if (second.ActiveType() != 0) graphics->TypeMessage(second.text, AtTop(second.extra), 1, 1, 1.0f);
}
