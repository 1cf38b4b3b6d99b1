/*
 * Faked keys and mouse events are fed to the InputDevices singleton, and the press codes, axes and
 * snapshots it gives are checked. A tick runs Poll, then reads, then EndFrame, which turns the
 * current state into the previous one that the next press codes are compared with. CopySnapshot
 * takes a tick's input out for recording, and ApplySnapshot puts a recorded one in place of live
 * input. A mouse that fails, at creation or while being read, must leave the keyboard working.
 */
#include "engine/input/InputDevices.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/win32/Win32.h"
#include "platform/win32/Win32Testing.h"

namespace {

// Bit 7 means down, and the other bits must not count: 0x81 followed by 0x01 is a release although
// bit 0 stays set.
TEST(PressCode, FollowsBitSevenOnly)
{
    struct Case {
        std::uint8_t previous, current;
        PressCode expected;
    };
    const Case cases[] = {{0x00, 0x00, PRESS_UP},   {0x00, 0x80, PRESS_DOWN},     {0x80, 0x80, PRESS_HELD},
                          {0x80, 0x00, PRESS_RELEASED}, {0x01, 0x01, PRESS_UP}, {0x81, 0x01, PRESS_RELEASED}};
    for (const Case& c : cases) EXPECT_EQ(PressCodeOf(c.previous, c.current), c.expected);
}

class InputDevicesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The faked window and keyboard state belongs to the platform layer and outlasts the
        // singleton, so a key left down by one test would reach the next.
        platform_testing::SetActive(true);
        platform_testing::ClearKeyboard();
        devices = InputDevices::Instance();
        devices->Init(nullptr);
    }
    void TearDown() override
    {
        InputDevices::DestroyInstance();
        EXPECT_EQ(platform_testing::LiveDirectInputObjects(), 0);
        platform_testing::SetDirectInputFailure(platform_testing::DirectInputFailure::None);
    }
    // One tick: poll, read, end the frame.
    template <typename Read>
    auto Tick(Read read)
    {
        devices->Poll();
        // The read has to come before EndFrame. Afterwards the current state is empty and a held
        // key would come out as released.
        auto value = read();
        devices->EndFrame();
        return value;
    }
    InputDevices* devices = nullptr;
};

TEST_F(InputDevicesTest, KeyHeldAcrossTicks)
{
    auto z = [this] { return devices->KeyState('Z'); };
    platform_testing::SetKeyDown('Z', true);
    EXPECT_EQ(Tick(z), PRESS_DOWN);
    EXPECT_EQ(Tick(z), PRESS_HELD);
    EXPECT_EQ(Tick(z), PRESS_HELD);
    platform_testing::SetKeyDown('Z', false);
    EXPECT_EQ(Tick(z), PRESS_RELEASED);
    EXPECT_EQ(Tick(z), PRESS_UP);
}

// EndFrame moves the down byte to the previous state and clears the current one. Down before and
// up now is the pattern of a release, so a late reader gets PRESS_RELEASED while the key is still
// held.
TEST_F(InputDevicesTest, AfterEndFrameEveryDownKeyReadsReleased)
{
    platform_testing::SetKeyDown(VK_LEFT, true);
    devices->Poll();
    devices->EndFrame();
    EXPECT_EQ(devices->KeyState(VK_LEFT), PRESS_RELEASED);
}

TEST_F(InputDevicesTest, SnapshotLayout)
{
    const int keys[SNAPSHOT_KEY_COUNT] = {'Z', 'X', 'C', VK_RSHIFT, VK_LSHIFT, VK_UP, VK_DOWN, VK_LEFT, VK_RIGHT};
    for (int i = 0; i < SNAPSHOT_KEY_COUNT; ++i) {
        platform_testing::ClearKeyboard();
        platform_testing::SetKeyDown(keys[i], true);
        devices->Poll();
        InputSnapshot s;
        // The filler shows up any byte CopySnapshot fails to write. The nine listed keys take
        // bytes 20 to 28 in this order, and the bytes after them up to 31 must be written as zero.
        std::memset(&s, 0xCC, sizeof s);
        devices->CopySnapshot(&s);
        devices->EndFrame();
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(&s);
        // With i = 4 the left Shift key is down, so byte 24 is 0x80 and the others in the range
        // are zero.
        for (int b = 20; b < 32; ++b) EXPECT_EQ(bytes[b], b == 20 + i ? 0x80 : 0x00) << "key " << i << " byte " << b;
    }
}

TEST_F(InputDevicesTest, MouseMovementAndButtonsReachTheSnapshot)
{
    platform_testing::InjectMouseMotion(7, -3);
    platform_testing::InjectMouseWheel(-120);
    platform_testing::InjectMouseButton(1, true);
    devices->Poll();
    InputSnapshot s{};
    devices->CopySnapshot(&s);
    EXPECT_EQ(s.lX, 7);
    EXPECT_EQ(s.lY, -3);
    EXPECT_EQ(s.lZ, -120);
    EXPECT_EQ(s.buttons[1], 0x80);
    EXPECT_EQ(devices->axisX, 7);
    EXPECT_EQ(devices->axisZ, -120);
    EXPECT_EQ(devices->RightButtonState(), PRESS_DOWN);
    EXPECT_EQ(devices->LeftButtonState(), PRESS_UP);
    devices->EndFrame();
    // Movement belongs to one tick. If EndFrame left it standing, a tick without motion would
    // repeat the last one.
    EXPECT_EQ(devices->axisX, 0);
    platform_testing::InjectMouseButton(1, false);
}

// A failed read gives a tick without mouse input, however the device failed,
// and a device that keeps reporting lost input does not hang the poll.
TEST_F(InputDevicesTest, FailedMouseReadsGiveAnEmptyTick)
{
    struct Case {
        const char* name;
        std::vector<HRESULT> states;
        std::vector<HRESULT> acquires;
    };
    // The first list scripts the results of reading the mouse, the second those of acquiring it
    // again. A hundred lost results in a row stand for a device that does not come back, so the
    // poll must give up after a limited number of tries.
    const Case cases[] = {
        {"lost then reacquired", {DIERR_INPUTLOST}, {DIERR_INPUTLOST, DIERR_INPUTLOST, DI_OK}},
        {"lost for good", {DIERR_INPUTLOST}, std::vector<HRESULT>(100, DIERR_INPUTLOST)},
        {"other application", {DIERR_NOTACQUIRED}, {DIERR_OTHERAPPHASPRIO}},
        {"not acquired", {DIERR_NOTACQUIRED}, {DIERR_NOTACQUIRED}},
        {"other error", {DIERR_GENERIC}, {DIERR_GENERIC}},
    };
    for (const Case& c : cases) {
        platform_testing::InjectMouseMotion(5, 5);
        platform_testing::InjectMouseButton(0, true);
        platform_testing::ScriptMouseResults(c.states, c.acquires);
        devices->Poll();
        InputSnapshot s{};
        devices->CopySnapshot(&s);
        EXPECT_EQ(s.lX, 0) << c.name;
        EXPECT_EQ(s.buttons[0], 0) << c.name;
        EXPECT_EQ(devices->axisX, 0) << c.name;
        EXPECT_EQ(devices->LeftButtonState() & 3, 0u) << c.name;
        devices->EndFrame();
        // Motion and button presses stay queued when the read fails. The script is emptied before
        // the extra poll so that this one succeeds and takes them; otherwise the 5, 5 would turn
        // up in the next case.
        platform_testing::InjectMouseButton(0, false);
        platform_testing::ScriptMouseResults({}, {});
        devices->Poll();  // drain what was injected
        devices->EndFrame();
    }
}

TEST(InputDevicesWithoutMouse, KeyboardStillWorks)
{
    const platform_testing::DirectInputFailure failures[] = {
        platform_testing::DirectInputFailure::Create, platform_testing::DirectInputFailure::CreateDevice,
        platform_testing::DirectInputFailure::SetDataFormat, platform_testing::DirectInputFailure::SetCooperativeLevel};
    platform_testing::SetActive(true);
    for (auto failure : failures) {
        platform_testing::SetDirectInputFailure(failure);
        InputDevices* devices = InputDevices::Instance();
        devices->Init(nullptr);
        // The failure applies to Init alone. Clearing it before the first Poll shows that the
        // devices go on without a mouse because Init gave it up, not because later calls fail too.
        platform_testing::SetDirectInputFailure(platform_testing::DirectInputFailure::None);
        platform_testing::InjectMouseMotion(9, 9);
        platform_testing::SetKeyDown('X', true);
        devices->Poll();
        InputSnapshot s{};
        devices->CopySnapshot(&s);
        EXPECT_EQ(s.lX, 0);
        EXPECT_EQ(s.keys[1], 0x80);
        EXPECT_EQ(devices->KeyState('X'), PRESS_DOWN);
        devices->EndFrame();
        InputDevices::DestroyInstance();
        EXPECT_EQ(platform_testing::LiveDirectInputObjects(), 0) << "half-made devices are released";
        platform_testing::ClearKeyboard();
    }
}

// During playback a recorded key compares its recorded bytes, whatever the
// live keyboard holds.
TEST_F(InputDevicesTest, AppliedSnapshotsGiveTheRecordedPressCodes)
{
    // A live Poll and EndFrame run before each snapshot is applied, and they must not disturb the
    // recorded history. On the second round the live Down key is up, yet the result is PRESS_HELD,
    // because 0x80 is compared with the 0x80 applied the round before. The live Up key reads as up
    // since its recorded byte is zero.
    const std::uint8_t recorded[] = {0x80, 0x80, 0x80, 0x00, 0x00};
    const PressCode expected[] = {PRESS_DOWN, PRESS_HELD, PRESS_HELD, PRESS_RELEASED, PRESS_UP};
    platform_testing::SetKeyDown(VK_DOWN, false);
    platform_testing::SetKeyDown(VK_UP, true);  // live, not recorded
    for (int i = 0; i < 5; ++i) {
        devices->Poll();
        devices->EndFrame();
        InputSnapshot s{};
        s.keys[6] = recorded[i];  // Down
        s.lX = 10 * i;
        s.buttons[0] = recorded[i];
        devices->ApplySnapshot(s);
        EXPECT_EQ(devices->KeyState(VK_DOWN), expected[i]) << i;
        EXPECT_EQ(devices->KeyState(VK_UP), PRESS_UP) << i;
        EXPECT_EQ(devices->axisX, 10 * i);
        // The previous mouse is the snapshot applied on the tick before.
        EXPECT_EQ(devices->LeftButtonState(), expected[i]) << i;
        devices->EndFrame();
    }
}

}  // namespace
