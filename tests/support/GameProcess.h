// Starts the game's executable headless in a folder of its own and collects
// what it writes to stderr, for the end-to-end tests.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <map>
#include <string>

class XvfbServer;

class GameProcess {
public:
    // Starts `exe` in `workDir` with SDL's offscreen video and dummy audio
    // drivers, the sanitizers' leak suppressions and `extraEnv` on top (an
    // empty value removes the variable).
    GameProcess(const std::string& exe, const std::string& workDir,
                const std::map<std::string, std::string>& extraEnv = {});
    // The same in a real window on the X server (SDL's x11 video driver);
    // audio stays SDL's dummy driver unless extraEnv chooses another
    // (SDL_AUDIODRIVER=disk with SDL_DISKAUDIOFILE to hear it).
    GameProcess(const std::string& exe, const std::string& workDir, const XvfbServer& screen,
                const std::map<std::string, std::string>& extraEnv = {});
    ~GameProcess();
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    bool Started() const { return pid_ > 0; }
    pid_t Pid() const { return pid_; }
    // Whether it has not ended yet (it is not waited for).
    bool Running();
    // SIGTERM: SDL turns it into a quit event, which the window gets as a close.
    void RequestClose();
    // Waits for the exit; the exit code, or -1 on a signal or timeout (then it is killed).
    int Wait(std::chrono::milliseconds timeout);
    const std::string& Stderr() const { return stderr_; }
    // Waits until stderr holds `text`; false on timeout or when the game ended first.
    bool WaitForStderr(const std::string& text, std::chrono::milliseconds timeout);
    // The same for `text` at or after offset `from` of stderr: the offset
    // just past it, or std::string::npos.
    std::size_t WaitForStderrFrom(const std::string& text, std::size_t from, std::chrono::milliseconds timeout);

private:
    void Start(const std::string& exe, const std::string& workDir, const std::map<std::string, std::string>& env);
    void Drain(int timeoutMs);
    pid_t pid_ = -1;
    int exitStatus_ = -1;  // as waitpid gave it, once Running saw the end
    int stderrFd_ = -1;
    std::string stderr_;
};
