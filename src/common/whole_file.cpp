#include "whole_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace {

constexpr int kTempNameTries = 100;
// Room left in a file name for the marks of a temporary name.
constexpr std::size_t kTempBaseLength = 200;

bool IsSmallRegular(const struct stat& st, std::size_t limit)
{
    return S_ISREG(st.st_mode) && static_cast<unsigned long long>(st.st_size) <= limit;
}

// Reads to the end, but never more than `limit` bytes: a file that grew past
// it since it was measured is refused.
bool ReadAtMost(int fd, std::size_t limit, std::vector<unsigned char>& data)
{
    data.resize(limit + 1);
    std::size_t got = 0;
    while (got < data.size()) {
        const ssize_t n = read(fd, data.data() + got, data.size() - got);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return false;
        }
        if (n == 0) {
            break;
        }
        got += static_cast<std::size_t>(n);
    }
    data.resize(got);
    return got <= limit;
}

bool WriteAll(int fd, const std::vector<unsigned char>& data)
{
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Where the new content goes and what the file there has to keep.
struct Target {
    std::string path;    // the file itself, links resolved
    std::string folder;  // its folder
    std::string base;    // its name inside the folder
    bool exists = false;
    struct stat st {};
};

void SplitPath(Target& target)
{
    const std::size_t slash = target.path.rfind('/');
    if (slash == std::string::npos) {
        target.folder = ".";
        target.base = target.path;
    } else {
        target.folder = slash == 0 ? "/" : target.path.substr(0, slash);
        target.base = target.path.substr(slash + 1);
    }
}

// An existing target must be a regular file the user may write: the check
// opens it for writing without changing it and without waiting, as a FIFO
// or device is refused before it is opened.
bool MayReplace(const std::string& path)
{
    struct stat st {};
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        return false;
    }
    const int fd = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const bool regular = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    close(fd);
    return regular;
}

bool FindTarget(const std::string& path, Target& target)
{
    struct stat st {};
    if (path.empty()) {
        return false;
    }
    if (lstat(path.c_str(), &st) != 0) {
        target.path = path;  // a new file
        SplitPath(target);
        return errno == ENOENT;
    }
    char resolved[PATH_MAX];
    if (!MayReplace(path) || realpath(path.c_str(), resolved) == nullptr ||
        stat(resolved, &target.st) != 0) {
        return false;
    }
    target.path = resolved;
    target.exists = true;
    SplitPath(target);
    return true;
}

// A new, hidden file in the target's folder.  A new target gets the usual
// permissions of a new file; an existing one's permissions and owner are
// carried over (the owner as far as the user may give files away).
int CreateTemp(const Target& target, std::string& temp_path)
{
    const std::string stem = target.folder + "/." + target.base.substr(0, kTempBaseLength) + "." +
                             std::to_string(getpid()) + ".";
    for (int i = 0; i < kTempNameTries; ++i) {
        temp_path = stem + std::to_string(i);
        const int fd = open(temp_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno == EEXIST) {
            continue;
        }
        if (fd < 0 || !target.exists) {
            return fd;
        }
        if (fchown(fd, target.st.st_uid, target.st.st_gid) != 0) {
            // Not allowed to give the file away: it stays the user's own.
        }
        if (fchmod(fd, target.st.st_mode & 07777) == 0) {
            return fd;
        }
        close(fd);
        unlink(temp_path.c_str());
        return -1;
    }
    return -1;
}

// After the rename the folder entry is flushed as well; a file system that
// cannot do that for folders still has the file itself on disk.
void SyncFolder(const std::string& folder)
{
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

}  // namespace

bool ReadRegularFile(const std::string& path, std::size_t limit, std::vector<unsigned char>& data)
{
    data.clear();
    struct stat st {};
    if (path.empty() || stat(path.c_str(), &st) != 0 || !IsSmallRegular(st, limit)) {
        return false;
    }
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    // The name may have been given to something else since it was looked at.
    const bool ok = fstat(fd, &st) == 0 && IsSmallRegular(st, limit) && ReadAtMost(fd, limit, data);
    close(fd);
    if (!ok) {
        data.clear();
    }
    return ok;
}

ReplaceResult ReplaceFile(const std::string& path, const std::vector<unsigned char>& data)
{
    Target target;
    std::string temp_path;
    if (!FindTarget(path, target)) {
        return ReplaceResult::NOT_CREATED;
    }
    const int fd = CreateTemp(target, temp_path);
    if (fd < 0) {
        return ReplaceResult::NOT_CREATED;
    }
    bool ok = WriteAll(fd, data) && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    ok = ok && rename(temp_path.c_str(), target.path.c_str()) == 0;
    if (!ok) {
        unlink(temp_path.c_str());
        return ReplaceResult::NOT_WRITTEN;
    }
    SyncFolder(target.folder);
    return ReplaceResult::REPLACED;
}
