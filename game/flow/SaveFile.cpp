// Loading and saving "vsk1000.dat". Until the packed files are in, there is no
// save file: every start is a first start and nothing is written.
#include "game/flow/Game.h"
#include "game/flow/GameConfig.h"

int Game::LoadFromFile()
{
    GameConfig::Instance()->ResetScreen();
    ResetSaveData();
    return 1;
}

void Game::ResetSaveData() {}

void Game::SaveToFile() {}
