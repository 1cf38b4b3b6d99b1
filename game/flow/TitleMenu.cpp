// The title menu and the records screen. Until their drawing is built they
// draw nothing.
#include "game/flow/Game.h"

void Game::DrawTitleMenu(float) {}
void Game::DrawRecordsScreen(float) {}
void Game::ChooseRecordsBackground() {}
