// Reading and writing a small data file of the user as a whole.  A read takes
// only an ordinary file of bounded size and never waits; a write replaces the
// file in one step, so that the old content stays whole until the new one is
// safely on disk.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Reads the regular file at `path` (links followed) when it holds at most
// `limit` bytes.  False for anything else: a missing file, a folder, a FIFO,
// a device, a larger file, a read error.  Special files are not even opened.
bool ReadRegularFile(const std::string& path, std::size_t limit, std::vector<unsigned char>& data);

enum class ReplaceResult {
    REPLACED,     // the file now holds exactly the new bytes
    NOT_CREATED,  // refused before anything was written: no room for a new
                  // file there, no permission, or not a regular file
    NOT_WRITTEN,  // writing failed; the new bytes were thrown away
};

// Writes `data` to a new file beside the target, flushes it to disk and then
// renames it over the target.  On failure the target is left as it was and
// the new file is removed.  An existing target must be a regular file the
// user may write; it keeps its permissions, and a link keeps naming it.
ReplaceResult ReplaceFile(const std::string& path, const std::vector<unsigned char>& data);
