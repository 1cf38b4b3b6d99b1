/*
 * Runs an Xvfb child process for as long as the object lives. The constructor forks and execs the
 * server, then blocks until it reports a display number through a pipe or the timeout passes.
 * Success fills display_; each failure fills failure_ and leaves pid_ negative, so Started() is
 * false. Stop() ends and reaps the child, after a failed start or from the destructor.
 */
#include "tests/support/XvfbServer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

constexpr int START_TIMEOUT_MS = 15000;

// Everything in a file, from its start.
std::string ReadAll(int fd)
{
    std::string text;
    // The child's output descriptors share this file offset, which its writes leave at the end, so
    // without the rewind nothing would be read.
    if (lseek(fd, 0, SEEK_SET) != 0) return text;
    char buffer[1024];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    return text;
}

}  // namespace

XvfbServer::XvfbServer(int width, int height)
{
    // The server's messages go to an unlinked file, read back only on failure.
    char logName[] = "/tmp/vsk-xvfb-XXXXXX";
    const int log = mkstemp(logName);
    if (log < 0) {
        failure_ = "cannot make a log file";
        return;
    }
    unlink(logName);
    int fds[2];
    if (pipe(fds) != 0) {
        close(log);
        failure_ = "cannot make a pipe";
        return;
    }
    const std::string displayFd = std::to_string(fds[1]);
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";

    pid_ = fork();
    if (pid_ == 0) {
        close(fds[0]);
        dup2(log, STDOUT_FILENO);
        dup2(log, STDERR_FILENO);
        const int devNull = open("/dev/null", O_RDONLY);
        if (devNull >= 0) dup2(devNull, STDIN_FILENO);
        execlp("Xvfb", "Xvfb", "-displayfd", displayFd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
               "-noreset", static_cast<char*>(nullptr));
        // Reached only when exec fails; stderr is already the log, so this text ends up in
        // failure_.
        std::fputs("cannot run Xvfb (is the xvfb package installed?)\n", stderr);
        _exit(127);
    }
    // While the parent held a write end, read would not report end of file on the child's death,
    // and the loop would wait out the timeout.
    close(fds[1]);
    if (pid_ < 0) {
        close(fds[0]);
        close(log);
        failure_ = "cannot fork";
        return;
    }

    // The server writes its display number and a newline once it accepts connections.
    std::string number;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(START_TIMEOUT_MS);
    while (number.find('\n') == std::string::npos && std::chrono::steady_clock::now() < end) {
        pollfd p{fds[0], POLLIN, 0};
        if (poll(&p, 1, 100) <= 0) continue;
        char c[16];
        const ssize_t n = read(fds[0], c, sizeof c);
        if (n <= 0) break;  // it ended
        number.append(c, static_cast<std::size_t>(n));
    }
    close(fds[0]);
    const std::size_t newline = number.find('\n');
    // "99\n" has its newline at 2 and gives ":99"; a lone newline or none at all counts as
    // failure.
    if (newline != std::string::npos && newline > 0) {
        display_ = ":" + number.substr(0, newline);
    } else {
        failure_ = "Xvfb gave no display number: " + ReadAll(log);
        Stop();
    }
    close(log);
}

XvfbServer::~XvfbServer() { Stop(); }

void XvfbServer::Stop()
{
    // kill with -1 would signal every process it may reach; the check also makes a second call do
    // nothing.
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Zero means the child still runs; its pid or an error ends the loop.
    while (waitpid(pid_, nullptr, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > end) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    pid_ = -1;
}
