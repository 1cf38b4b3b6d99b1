// A cell's placeholder picture: transparent round the object, the object's
// solid part where the ball collides with it (or its edge where the ball
// passes over it), and the name inside.
#pragma once

#include "tools/writers/Placeholder.h"

Canvas DrawCellPlaceholder(const ImageSpec& spec);
