/*
 * Runs a callable in a forked child and polls every millisecond until it exits or the deadline
 * passes, killing it with SIGKILL at that point. It then collects the exit code or signal and
 * whatever the child wrote through ChildReport. Only the child holds the pipe's write end in
 * report_fd, so ChildReport does nothing in the parent.
 */
#include "ChildRun.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

namespace {

// -1 in the parent; the child sets it to its end of the report pipe.
int report_fd = -1;

void ReadReport(int fd, std::string& output)
{
    char buf[512];
    ssize_t got = 0;
    while ((got = read(fd, buf, sizeof buf)) > 0)
        output.append(buf, std::size_t(got));
}

}  // namespace

ChildResult RunInChild(const std::function<int()>& body, double deadline_seconds)
{
    ChildResult result;
    int pipe_fds[2];
    if (pipe(pipe_fds) != 0)
        return result;
    // Flushed before fork so buffered stdio output is not written a second time by the child.
    std::fflush(nullptr);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        close(pipe_fds[0]);
        report_fd = pipe_fds[1];
        // _exit skips exit handlers and stdio flushing, so none of the parent's copied state is
        // run or written again.
        _exit(body());
    }
    close(pipe_fds[1]);
    if (pid < 0) {
        close(pipe_fds[0]);
        return result;
    }
    int status = 0;
    for (;;) {
        if (waitpid(pid, &status, WNOHANG) == pid) {
            result.finished = WIFEXITED(status);
            break;
        }
        const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
        if (spent.count() > deadline_seconds) {
            // The killed child is reaped; finished stays false and the signal is read from the
            // status below.
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            break;
        }
        usleep(1000);
    }
    result.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (result.finished)
        result.exit_code = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        result.signal = WTERMSIG(status);
    // Read only after the child has ended and the parent's write end is closed, so the loop stops
    // at EOF.
    ReadReport(pipe_fds[0], result.output);
    close(pipe_fds[0]);
    return result;
}

void ChildReport(const std::string& text)
{
    if (report_fd < 0)
        return;
    const std::string line = text + "\n";
    (void)!write(report_fd, line.data(), line.size());
}
