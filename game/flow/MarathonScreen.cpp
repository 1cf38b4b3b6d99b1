// Marathon. Until it is built it returns to the title at once.
#include "game/flow/Game.h"

void Game::EnterMarathonMode() { modePhase = 1; }
int Game::UpdateMarathonMode() { return 1; }
void Game::DrawMarathonMode() {}
