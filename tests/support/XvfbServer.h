// A private X server (Xvfb) for the tests that run the game in a real
// window: started on a free display, ended with the object.
#pragma once

#include <sys/types.h>

#include <string>

class XvfbServer {
public:
    // A screen of width x height pixels, 24 bits deep.
    explicit XvfbServer(int width = 1024, int height = 768);
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    bool Started() const { return pid_ > 0 && !display_.empty(); }
    // ":N", for DISPLAY.
    const std::string& Display() const { return display_; }
    // Why it did not start, with what the server said.
    const std::string& Failure() const { return failure_; }

private:
    void Stop();
    pid_t pid_ = -1;
    std::string display_;
    std::string failure_;
};

// Skips the running test when no X server could be started; the only reason
// a test that needs one may skip.
#define VSK_REQUIRE_XVFB(server) \
    do { \
        if (!(server).Started()) GTEST_SKIP() << "no X server: " << (server).Failure(); \
    } while (0)
