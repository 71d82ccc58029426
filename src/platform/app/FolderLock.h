#pragma once

#include <filesystem>

namespace platform::app {

// One running program on a folder at a time: an exclusive flock on a file in it, held while the
// lock lives. The system lets go of it with the process, however the process ends.
class FolderLock {
public:
    static constexpr const char* LOCK_FILE = "running.lock";

    enum class Outcome {
        Held,         // this process now holds the folder
        InUse,        // another process holds it
        Unavailable,  // the folder or its lock file cannot be made or opened
    };

    FolderLock() = default;
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    // Tries once, without waiting; makes the folder when it is missing.
    Outcome take(const std::filesystem::path& folder);

private:
    int _fd = -1;
};

}  // namespace platform::app
