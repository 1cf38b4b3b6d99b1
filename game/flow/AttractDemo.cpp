// The attract demo. Until replays are read there is none to play, so the
// title goes straight on to the records screen.
#include "game/flow/Game.h"

int Game::LoadRandomReplay() { return 0; }
int Game::UpdateDemo() { return 1; }
void Game::DrawDemo(float) {}
