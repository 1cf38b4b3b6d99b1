// A hidden 800x600 window with the device manager on it, drawing enabled,
// made once per benchmark program.
#pragma once

class Graphics;

namespace bench_support {

// Null when no device could be made.
Graphics* StartGraphics();

}  // namespace bench_support
