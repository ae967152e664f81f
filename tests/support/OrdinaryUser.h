// Root ignores file permissions; while one of these lives, a test run as root
// acts as the unprivileged user "nobody".  The folder the test works in is
// first given the mode the test asks for, so that "nobody" can reach it (or
// write to it).
#pragma once

#include <sys/types.h>

#include <string>

class OrdinaryUser {
public:
    explicit OrdinaryUser(const std::string& dir, mode_t dir_mode = 0755);
    ~OrdinaryUser();
    OrdinaryUser(const OrdinaryUser&) = delete;
    OrdinaryUser& operator=(const OrdinaryUser&) = delete;

    // False when the permissions cannot be put to the test (still root).
    bool Ready() const;

    static constexpr uid_t kNobody = 65534;

private:
    bool switched = false;
};
