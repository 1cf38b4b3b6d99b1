// The cells the play screen draws. Not built yet: the drawing of the stage
// comes with the play screen, and nothing of the game depends on it.
#include "game/play/PlayField.h"

void PlayField::BuildVisibleCells(float, float) {}
