#include "platform/app/FolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "platform/system/Files.h"

namespace platform::app {

FolderLock::~FolderLock() {
    if (_fd >= 0) ::close(_fd);
}

FolderLock::Outcome FolderLock::take(const std::filesystem::path& folder) {
    if (_fd >= 0) return Outcome::Held;
    try {
        system::Files::makeDirs(folder);
    } catch (const system::FileError&) {
        return Outcome::Unavailable;
    }
    // Read-only is enough for a flock. Close-on-exec: a browser started from the game must not
    // keep the folder after the game ends.
    const int fd = ::open((folder / LOCK_FILE).c_str(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (fd < 0) return Outcome::Unavailable;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        ::close(fd);
        return err == EWOULDBLOCK ? Outcome::InUse : Outcome::Unavailable;
    }
    _fd = fd;
    return Outcome::Held;
}

}  // namespace platform::app
