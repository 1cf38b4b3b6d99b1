// The settings screen. Until it is built the screen leaves at once.
#include "game/flow/GameConfig.h"

void GameConfig::ResetScreen()
{
    screenState = 1;
    item = 1;
    editing = 0;
    alpha = 0.0f;
}

int GameConfig::Update() { return 1; }

void GameConfig::Draw(float) {}
