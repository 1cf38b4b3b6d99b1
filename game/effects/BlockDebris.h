// The pieces of broken blocks flying off the screen.
#pragma once

class BlockDebris {
public:
    // Deletes every piece. Not built yet: there are none.
    void Clear() {}
};
