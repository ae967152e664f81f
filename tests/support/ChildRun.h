// Runs a piece of a test in a forked child with a deadline, so that an
// operation that blocks or aborts cannot take the test program with it.
#pragma once

#include <functional>
#include <string>

struct ChildResult {
    bool finished = false;  // exited on its own before the deadline
    int exit_code = -1;     // when finished
    int signal = 0;         // the signal that ended it, 0 for none
    double seconds = 0;     // time until it ended or was killed
    std::string output;     // what the child wrote to its report pipe
};

// `body` runs in the child and returns its exit code; it may write a short
// report with ChildReport.  A child still running at the deadline is killed.
ChildResult RunInChild(const std::function<int()>& body, double deadline_seconds);

// Writes a line to the report pipe of the running child (no-op in the parent).
void ChildReport(const std::string& text);
