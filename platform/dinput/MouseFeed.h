// How the message pump hands SDL's mouse events to the DirectInput stand-in.
#pragma once

namespace platform_dinput {

void FeedMotion(int dx, int dy);
void FeedWheel(int delta);
void FeedButton(int sdlButton, bool down);
void FeedFocus(bool active);

}  // namespace platform_dinput
