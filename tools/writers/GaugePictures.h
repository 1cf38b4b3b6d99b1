// The bomb gauge's sample pictures: the frame its fill shows through, five
// fills sliding 6 pixels a point under a 100 x 50 view (full from x 0, empty
// from x 120) and the mask that rounds them off; and the low-resolution
// mode's one still picture a point, composed from those three as the
// full-resolution gauge composes them.
#pragma once

#include <vector>

#include "tools/writers/Placeholder.h"

// "tq1006.png", "tq1008.png" ... "tq1013.png" and "tq1067.png" ... "tq1086.png".
std::vector<ImageSpec> GaugeImageSpecs();
// The low-resolution picture of the gauge at `points` (19 and above full).
Canvas DrawLowResolutionGauge(int points);
