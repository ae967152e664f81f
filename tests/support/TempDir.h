// A fresh folder under the system's temporary directory, removed with all
// its contents when the object goes.
#pragma once

#include <string>

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    bool IsReady() const { return !path.empty(); }
    const std::string& Path() const { return path; }   // no trailing '/'

private:
    std::string path;
};
