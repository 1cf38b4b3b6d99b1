#include "game/flow/WorldSelectMenu.h"

#include "game/flow/SaveData.h"

void WorldSelectMenu::LoadProgress(const SaveData&) {}
