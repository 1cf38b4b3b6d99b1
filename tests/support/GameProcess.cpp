/*
 * Runs the game as a child process whose stderr comes back through a pipe. Both constructors merge
 * environment maps and hand them to Start; after that, Running, Wait and the stderr searches call
 * Drain to move pipe data into one growing string. A pid_ above 0 means a child that has not been
 * reaped yet, and whichever method reaps it sets pid_ back to -1.
 */
#include "tests/support/GameProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <thread>
#include <vector>

#include "tests/support/XvfbServer.h"

namespace {

std::map<std::string, std::string> Merged(std::map<std::string, std::string> env,
                                          const std::map<std::string, std::string>& extra)
{
    // Entries in extra win over those already in env.
    for (const auto& [key, value] : extra) env[key] = value;
    return env;
}

const std::map<std::string, std::string>& HeadlessDefaults()
{
    static const std::map<std::string, std::string> defaults = {
        {"SDL_VIDEODRIVER", "offscreen"},
        {"SDL_AUDIODRIVER", "dummy"},
        {"ASAN_OPTIONS", "detect_leaks=1:intercept_tls_get_addr=0"},  // as the test programs have it
        {"LSAN_OPTIONS", "suppressions=" VSK_SOURCE_DIR "/tests/lsan.supp"},
    };
    return defaults;
}

}  // namespace

GameProcess::GameProcess(const std::string& exe, const std::string& workDir,
                         const std::map<std::string, std::string>& extraEnv)
{
    Start(exe, workDir, Merged(HeadlessDefaults(), extraEnv));
}

GameProcess::GameProcess(const std::string& exe, const std::string& workDir, const XvfbServer& screen,
                         const std::map<std::string, std::string>& extraEnv)
{
    std::map<std::string, std::string> env = Merged(HeadlessDefaults(), {{"SDL_VIDEODRIVER", "x11"}, {"DISPLAY", screen.Display()}});
    // Merged last, so the caller can override even the video driver and the display.
    Start(exe, workDir, Merged(std::move(env), extraEnv));
}

void GameProcess::Start(const std::string& exe, const std::string& workDir, const std::map<std::string, std::string>& env)
{
    int fds[2];
    // On failure pid_ stays -1 and Started() reports false.
    if (pipe(fds) != 0) return;

    pid_ = fork();
    if (pid_ == 0) {
        dup2(fds[1], STDERR_FILENO);
        close(fds[0]);
        close(fds[1]);
        // The child leaves with _exit, so it does not run the test program's exit handlers. Wait
        // then returns 126 for a bad folder, or 127 if the executable could not be started.
        if (chdir(workDir.c_str()) != 0) _exit(126);
        for (const auto& [key, value] : env) {
            if (value.empty()) unsetenv(key.c_str());
            else setenv(key.c_str(), value.c_str(), 1);
        }
        execl(exe.c_str(), exe.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    // With the parent's copy of the write end open, the pipe would never report end of file after
    // the child ends.
    close(fds[1]);
    stderrFd_ = fds[0];
    // Drain reads until nothing is left, and a blocking read would hang there while the game is
    // silent.
    fcntl(stderrFd_, F_SETFL, O_NONBLOCK);
}

GameProcess::~GameProcess()
{
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (stderrFd_ >= 0) close(stderrFd_);
}

bool GameProcess::Running()
{
    if (pid_ <= 0) return false;
    Drain(0);
    int status = 0;
    // WNOHANG returns 0 while the child still runs, so this does not block.
    if (waitpid(pid_, &status, WNOHANG) != pid_) return true;
    exitStatus_ = status;
    // Forgetting the pid once it is reaped keeps later kill calls from hitting an unrelated
    // process that was given the same number.
    pid_ = -1;
    return false;
}

void GameProcess::RequestClose()
{
    if (pid_ > 0) kill(pid_, SIGTERM);
}

void GameProcess::Drain(int timeoutMs)
{
    pollfd p{stderrFd_, POLLIN, 0};
    if (poll(&p, 1, timeoutMs) <= 0) return;
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(stderrFd_, buffer, sizeof buffer);
        if (n <= 0) return;
        stderr_.append(buffer, static_cast<std::size_t>(n));
    }
}

int GameProcess::Wait(std::chrono::milliseconds timeout)
{
    // Covers a child that Running already reaped, using the status it kept, and one that never
    // started, which gives -1.
    if (pid_ <= 0) return exitStatus_ >= 0 && WIFEXITED(exitStatus_) ? WEXITSTATUS(exitStatus_) : -1;
    const auto end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // Emptying the pipe while waiting matters: a full pipe would block the game in its write
        // and it would never exit.
        Drain(20);
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            // Picks up what was written between the last drain and the exit.
            Drain(0);
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        if (std::chrono::steady_clock::now() > end) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
            pid_ = -1;
            return -1;
        }
    }
}

bool GameProcess::WaitForStderr(const std::string& text, std::chrono::milliseconds timeout)
{
    return WaitForStderrFrom(text, 0, timeout) != std::string::npos;
}

std::size_t GameProcess::WaitForStderrFrom(const std::string& text, std::size_t from, std::chrono::milliseconds timeout)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        const std::size_t at = stderr_.find(text, std::min(from, stderr_.size()));
        // The result can be passed as the next from: a five-letter text found at 10 gives 15.
        if (at != std::string::npos) return at + text.size();
        if (!Running() || std::chrono::steady_clock::now() > end) {
            // Running has just drained the pipe, so the text may have arrived since the first
            // search.
            const std::size_t last = stderr_.find(text, std::min(from, stderr_.size()));
            return last == std::string::npos ? last : last + text.size();
        }
        Drain(20);
    }
}
