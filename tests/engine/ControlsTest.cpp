/*
 * Injects keyboard and mouse input below the Controls object, polls it and checks the answers of
 * its queries. Most tests play two ticks, because a press, a hold and a release can only be told
 * apart by comparing a tick with the one before. A tick is a poll, then the queries, then
 * EndFrame. The replay tests put a recorded snapshot in place of the polled input and check what
 * the queries then see.
 */
#include "engine/input/Controls.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <initializer_list>
#include <vector>

#include "engine/input/InputDevices.h"
#include "platform/win32/Win32.h"
#include "platform/win32/Win32Testing.h"

namespace {

constexpr int MOUSE_LEFT = 0x1000;  // stand-ins for the buttons in the key lists below
constexpr int MOUSE_RIGHT = 0x1001;
constexpr int MOUSE_MIDDLE = 0x1002;

void SetInput(int key, bool down)
{
    if (key >= MOUSE_LEFT) platform_testing::InjectMouseButton(key - MOUSE_LEFT, down);
    else platform_testing::SetKeyDown(key, down);
}

// Each test gets a new Controls object, so mouse movement summed up for the menu in one test does
// not carry into the next.
class ControlsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform_testing::SetActive(true);
        controls = Controls::Instance();
        controls->Init(nullptr);
    }
    void TearDown() override { Controls::DestroyInstance(); }

    // Two ticks: `before` down on the first, `now` down on the second, with
    // mouse movement `mouseX` and wheel `wheel` on the second. Queries read the second.
    void Ticks(const std::vector<int>& before, const std::vector<int>& now, int mouseX = 0, int wheel = 0)
    {
        Release();
        for (int k : before) SetInput(k, true);
        controls->Poll();
        // Ending the first tick makes its keys the previous state that the second poll is compared
        // with.
        controls->EndFrame();
        Release();
        for (int k : now) SetInput(k, true);
        // Injected after the first poll, so that the movement and the wheel count for the second
        // tick alone.
        platform_testing::InjectMouseMotion(mouseX, 0);
        platform_testing::InjectMouseWheel(wheel);
        // The second tick is left open: the caller runs its queries first and then calls EndFrame
        // itself.
        controls->Poll();
    }
    void Release()
    {
        platform_testing::ClearKeyboard();
        for (int b = 0; b < 3; ++b) platform_testing::InjectMouseButton(b, false);
    }
    Controls* controls = nullptr;
};

// Expected key states are bits: 1 for pressed in this tick, 2 for still held, 4 for released.
// Inputs that share an action are combined, so Down released (4) while the left button is held (2)
// gives 6.
struct QueryCase {
    const char* name;
    std::vector<int> before;
    std::vector<int> now;
    int mouseX;
    int wheel;
    std::function<std::int32_t(Controls&)> query;
    std::int32_t expected;
};

TEST_F(ControlsTest, Queries)
{
    using C = Controls;
    // Aiming adds the mouse movement to 5 per arrow key, or 10 with Shift: a movement of 3 with
    // Left gives 3 - 5 = -2. The wheel value passes through unscaled, while the drum moves by 5
    // per tick with Shift. Pause and give up answer a plain 1 on release, not the bit 4.
    const std::vector<QueryCase> cases = {
        {"decide by Down", {}, {VK_DOWN}, 0, 0, [](C& c) { return c.DecideState(); }, 1},
        {"decide released", {MOUSE_LEFT}, {}, 0, 0, [](C& c) { return c.DecideState(); }, 4},
        {"Down released while left held is no plain release", {VK_DOWN, MOUSE_LEFT}, {MOUSE_LEFT}, 0, 0,
         [](C& c) { return c.DecideState(); }, 6},
        {"Shift blocks decide", {}, {VK_LSHIFT, VK_DOWN, MOUSE_LEFT}, 0, 0, [](C& c) { return c.DecideState(); }, 0},
        {"Shift blocks cancel", {}, {VK_RSHIFT, VK_UP, MOUSE_RIGHT}, 0, 0, [](C& c) { return c.CancelState(); }, 0},
        {"cancel by right button", {}, {MOUSE_RIGHT}, 0, 0, [](C& c) { return c.CancelState(); }, 1},
        {"cancel by Up held", {VK_UP}, {VK_UP}, 0, 0, [](C& c) { return c.CancelState(); }, 2},
        {"aim left", {}, {VK_LEFT}, 3, 0, [](C& c) { return c.AimRotation(); }, -2},
        {"aim right with Shift", {}, {VK_RIGHT, VK_LSHIFT}, 0, 0, [](C& c) { return c.AimRotation(); }, 10},
        {"aim both with Shift cancel out", {}, {VK_LEFT, VK_RIGHT, VK_RSHIFT}, 7, 0,
         [](C& c) { return c.AimRotation(); }, 7},
        {"power step by wheel", {}, {}, 0, -120, [](C& c) { return c.PowerSelectStep(); }, -120},
        {"Shift+Up steps the drum", {}, {VK_UP, VK_LSHIFT}, 0, 0, [](C& c) { return c.PowerSelectStep(); }, 5},
        {"Shift+Down held steps the drum", {VK_DOWN, VK_LSHIFT}, {VK_DOWN, VK_LSHIFT}, 0, 0,
         [](C& c) { return c.PowerSelectStep(); }, -5},
        {"Up without Shift is no drum step", {}, {VK_UP}, 0, 0, [](C& c) { return c.PowerSelectStep(); }, 0},
        {"pause not on press", {}, {VK_ESCAPE}, 0, 0, [](C& c) { return c.PausePressed(); }, 0},
        {"pause not while held", {VK_ESCAPE}, {VK_ESCAPE}, 0, 0, [](C& c) { return c.PausePressed(); }, 0},
        {"pause on release of Esc", {VK_ESCAPE}, {}, 0, 0, [](C& c) { return c.PausePressed(); }, 1},
        {"pause on release of P", {'P'}, {}, 0, 0, [](C& c) { return c.PausePressed(); }, 1},
        {"give up on release of G", {'G'}, {}, 0, 0, [](C& c) { return c.GiveUpPressed(); }, 1},
        {"give up not on press", {}, {'G'}, 0, 0, [](C& c) { return c.GiveUpPressed(); }, 0},
        {"any input by mouse x", {}, {}, -4, 0, [](C& c) { return c.AnyInput() != 0 ? 1 : 0; }, 1},
        {"any key ignores mouse x", {}, {}, -4, 0, [](C& c) { return c.AnyKey(); }, 0},
        {"any key by release", {VK_RIGHT}, {}, 0, 0, [](C& c) { return c.AnyKey(); }, 4},
        {"any key ignores Z", {}, {'Z'}, 0, 0, [](C& c) { return c.AnyKey(); }, 0},
        {"middle or Z", {MOUSE_MIDDLE}, {'Z'}, 0, 0, [](C& c) { return c.MiddleButtonOrPower1KeyState(); }, 5},
        {"power keys", {}, {'Z', 'X', 'C'}, 0, 0,
         [](C& c) { return c.Power1KeyState() * 100 + c.Power2KeyState() * 10 + c.Power3KeyState(); }, 111},
    };
    for (const QueryCase& c : cases) {
        Ticks(c.before, c.now, c.mouseX, c.wheel);
        EXPECT_EQ(c.query(*controls), c.expected) << c.name;
        controls->EndFrame();
    }
    // The injected keys live outside the Controls object, so destroying it in TearDown would not
    // lift them for the next test.
    Release();
}

TEST_F(ControlsTest, MenuDirectionAddsSlowMovementUp)
{
    struct Step {
        int mouseX;
        std::vector<int> keys;
        std::int32_t expected;
    };
    // The sum lasts across steps, so the order of the rows matters. The movement of 50 made in the
    // same tick as the Left key still counts, which is why 11 more reaches 61 and steps right.
    const Step steps[] = {
        {40, {}, 0},   {40, {}, 1},           // 80 > 60: one step, sum back to 0
        {30, {}, 0},   {30, {}, 0},           // 60 is not above 60
        {1, {}, 1},                           // 61
        {200, {}, 1},  {0, {}, 0},            // a fast move is one step; the rest is dropped
        {-61, {}, -1},
        {50, {VK_LEFT}, -1}, {11, {}, 1},     // a key press leaves the sum (50) alone
    };
    for (const Step& s : steps) {
        Ticks({}, s.keys, s.mouseX);
        EXPECT_EQ(controls->MenuDirection(), s.expected);
        controls->EndFrame();
    }
}

TEST_F(ControlsTest, MovementFromAReplayDoesNotOverflow)
{
    // A snapshot can hold values at the limits of int, where adding a key's share would be signed
    // overflow, which C++ leaves undefined.
    InputSnapshot s{};
    s.lX = INT_MAX;
    s.lZ = INT_MIN;
    s.keys[8] = 0x80;  // Right
    s.keys[6] = 0x80;  // Down
    s.keys[4] = 0x80;  // left Shift
    controls->Poll();
    controls->EndFrame();
    controls->ApplySnapshot(s);
    // Right with Shift would add 10 to INT_MAX, and Shift+Down would take 5 from INT_MIN. Both
    // results must stop at the limit instead of wrapping to the other sign.
    EXPECT_EQ(controls->AimRotation(), INT_MAX);
    EXPECT_EQ(controls->PowerSelectStep(), INT_MIN);
    EXPECT_EQ(controls->MenuDirection(), 1);
}

TEST_F(ControlsTest, LiveKeyDuringReplayWatchesTheLiveInput)
{
    EXPECT_EQ(controls->LiveKeyDuringReplay(), 0) << "before the first applied snapshot";
    struct Case {
        std::vector<int> live;
        int mouseX;
        std::int32_t expected;
    };
    // Shift, Esc and mouse movement do not count as a live key. The others give 0x80, the raw mark
    // of a key that is down, not the press, hold and release bits of the other queries.
    const Case cases[] = {
        {{}, 0, 0},          {{VK_LSHIFT}, 0, 0},   {{VK_RSHIFT}, 0, 0},      {{VK_ESCAPE}, 0, 0},
        {{}, 30, 0},         {{MOUSE_LEFT}, 0, 0x80}, {{MOUSE_MIDDLE}, 0, 0x80}, {{'Z'}, 0, 0x80},
        {{'C'}, 0, 0x80},    {{VK_UP}, 0, 0x80},    {{VK_RIGHT}, 0, 0x80},
    };
    for (const Case& c : cases) {
        Ticks({}, c.live, c.mouseX);
        controls->EndFrame();
        // The applied snapshot is empty, so a non-zero answer can only come from the live input
        // polled just before it.
        controls->ApplySnapshot(InputSnapshot{});
        EXPECT_EQ(controls->LiveKeyDuringReplay(), c.expected);
        controls->EndFrame();
    }
    Release();
}

}  // namespace
