// World mode. Until it is built it returns to the title at once.
#include "game/flow/Game.h"

void Game::EnterWorldMode() { modePhase = 0; }
int Game::UpdateWorldMode() { return 1; }
void Game::DrawWorldMode() {}
