/*
 * Checks the DirectInput mouse as an exclusive foreground device: it can be acquired and read only
 * while the program is active. The fixture creates the interface, then the device, and sets format
 * and cooperative level before a test acquires it. Focus and input are injected through the
 * platform's test hooks, and the count of live objects must be back at zero after each test.
 */
#include "platform/dinput/DirectInput.h"

#include <gtest/gtest.h>

#include "platform/win32/Win32Testing.h"

namespace {

class MouseDeviceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        void* created = nullptr;
        ASSERT_EQ(DirectInput8Create(nullptr, DIRECTINPUT_VERSION, IID_IDirectInput8A, &created, nullptr), DI_OK);
        di = static_cast<IDirectInput8A*>(created);
        ASSERT_EQ(di->CreateDevice(GUID_SysMouse, &mouse, nullptr), DI_OK);
        ASSERT_EQ(mouse->SetDataFormat(&c_dfDIMouse2), DI_OK);
        ASSERT_EQ(mouse->SetCooperativeLevel(nullptr, DISCL_EXCLUSIVE | DISCL_FOREGROUND), DI_OK);
    }
    void TearDown() override
    {
        mouse->Release();
        di->Release();
        // A reference leaked, by the test or inside the device, shows up here.
        EXPECT_EQ(platform_testing::LiveDirectInputObjects(), 0);
    }
    HRESULT Read(DIMOUSESTATE2* state) { return mouse->GetDeviceState(sizeof *state, state); }
    IDirectInput8A* di = nullptr;
    IDirectInputDevice8A* mouse = nullptr;
};

TEST_F(MouseDeviceTest, ForegroundCooperationFollowsTheFocus)
{
    DIMOUSESTATE2 state{};
    platform_testing::SetActive(false);
    EXPECT_EQ(mouse->Acquire(), DIERR_OTHERAPPHASPRIO);
    EXPECT_EQ(Read(&state), DIERR_NOTACQUIRED);

    platform_testing::SetActive(true);
    EXPECT_EQ(mouse->Acquire(), DI_OK);
    // Movements between two reads add up: 3 + 1 across and 4 + 0 down, so both axes read 4.
    platform_testing::InjectMouseMotion(3, 4);
    platform_testing::InjectMouseMotion(1, 0);
    platform_testing::InjectMouseWheel(120);
    platform_testing::InjectMouseButton(2, true);
    ASSERT_EQ(Read(&state), DI_OK);
    EXPECT_EQ(state.lX, 4);
    EXPECT_EQ(state.lY, 4);
    EXPECT_EQ(state.lZ, 120);
    EXPECT_EQ(state.rgbButtons[2], 0x80);
    ASSERT_EQ(Read(&state), DI_OK);
    EXPECT_EQ(state.lX, 0) << "movement is relative to the last read";

    platform_testing::SetActive(false);
    platform_testing::InjectMouseMotion(50, 50);
    // Losing the focus takes the device away, and the read reports that; it has to be acquired
    // again before it gives data.
    EXPECT_EQ(Read(&state), DIERR_INPUTLOST);
    platform_testing::SetActive(true);
    EXPECT_EQ(mouse->Acquire(), DI_OK);
    ASSERT_EQ(Read(&state), DI_OK);
    EXPECT_EQ(state.lX, 0) << "movement while in the background is not kept";
    // The button was injected into the platform, not this device, so it is let go for later tests.
    platform_testing::InjectMouseButton(2, false);
}

TEST(DirectInput, RefusesWhatTheGameNeverAsksFor)
{
    void* created = nullptr;
    EXPECT_EQ(DirectInput8Create(nullptr, 0x0700, IID_IDirectInput8A, &created, nullptr), DIERR_INVALIDPARAM);
    EXPECT_EQ(created, nullptr);
    EXPECT_EQ(platform_testing::LiveDirectInputObjects(), 0);
}

}  // namespace
