// What a touched cell does to the game, and the forces cells exert without
// being touched. Not built yet: every contact lets the ball's own reaction
// decide, and no cell pushes or pulls.
#include "game/play/PlayField.h"

int PlayField::ApplyMainBallContact(Ball*, const Contact*) { return 1; }

int PlayField::ApplyCloneBallContact(Ball*, const Contact*) { return 1; }

void PlayField::ApplyCellForces(Ball*) {}
