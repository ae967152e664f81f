/*
 * Creates a unique folder under $TMPDIR, or /tmp when that is unset or empty, and deletes it with
 * everything inside on destruction. A failed creation leaves path empty.
 */
#include "TempDir.h"

#include <ftw.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

int RemoveEntry(const char* path, const struct stat*, int, struct FTW*)
{
    // A non-zero result stops the nftw walk.
    return remove(path);
}

} // namespace

TempDir::TempDir()
{
    const char* base = getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") +
                          "/cfgtest.XXXXXX";
    // mkdtemp rewrites the XXXXXX in place, so it needs a writable, terminated buffer.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (mkdtemp(name.data()) == nullptr) {
        perror("mkdtemp");
        return;
    }
    path = name.data();
}

TempDir::~TempDir()
{
    if (!path.empty()) {
        // FTW_DEPTH removes contents before their folder. FTW_PHYS removes symlinks themselves
        // instead of following them.
        nftw(path.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
    }
}
