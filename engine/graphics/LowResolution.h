// Whether the low-resolution display mode is on. The setting belongs to the
// game, which hands it over whenever it applies its settings word; the device
// manager's mode choice, the sprite draws and the texture cache read it here.
#pragma once

void SetLowResolutionMode(int on);
// 1 on, 0 off (the default until the game hands its setting over).
int LowResolutionMode();
