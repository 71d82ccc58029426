/*
 * Reads and writes whole files through POSIX calls. Reads answer a failure with an empty optional,
 * while writeAtomic and makeDirs throw a FileError that carries the path and the system's error
 * text. Descriptors are held in Fd, so they are closed on early returns and exceptions too.
 */
#include "platform/system/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/codec/Codec.h"

namespace platform::system {

namespace fs = std::filesystem;

namespace {

std::string describe(const std::string& what, const fs::path& p, int err) {
    return what + " " + p.string() + ": " + std::strerror(err);
}

class Fd {
public:
    explicit Fd(int fd) : _fd(fd) {}
    ~Fd() {
        if (_fd >= 0) ::close(_fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return _fd; }
    // Gives up the descriptor so that the destructor does not close it a second time, when its
    // number may already belong to another file.
    int release() {
        const int fd = _fd;
        _fd = -1;
        return fd;
    }

private:
    int _fd;
};

}  // namespace

std::optional<Files::Bytes> Files::readBytes(const fs::path& file, std::size_t maxSize) {
    // Only a regular file is opened, and without waiting: a pipe or device in its place would
    // block the open, or the reads, for ever.
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    Fd fd(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0) return std::nullopt;
    // Checked again on the open descriptor, because the path may have come to name something else
    // since the stat.
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    if (static_cast<std::uint64_t>(st.st_size) > maxSize) return std::nullopt;
    Bytes out(static_cast<std::size_t>(st.st_size));
    std::size_t got = 0;
    for (;;) {
        // The file may have grown since fstat; read on, within the cap.
        if (got == out.size()) {
            // At the cap, one probe byte tells the end of the file from a file that is too long:
            // with maxSize 33 and 33 bytes read, 0 more bytes accepts them and 1 more gives
            // nothing.
            if (out.size() >= maxSize) {
                std::uint8_t probe;
                const ssize_t n = ::read(fd.get(), &probe, 1);
                if (n == 0) break;
                if (n < 0 && errno == EINTR) continue;
                return std::nullopt;
            }
            // Also serves files that report size 0 but have content, such as those in /proc.
            out.resize(std::min(maxSize, out.size() + 65536));
        }
        const ssize_t n = ::read(fd.get(), out.data() + got, out.size() - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            return std::nullopt;
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    out.resize(got);
    return out;
}

std::optional<std::string> Files::readText(const fs::path& file, std::size_t maxSize) {
    auto bytes = readBytes(file, maxSize);
    if (!bytes) return std::nullopt;
    std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    return codec::sanitizeUtf8(text);
}

void Files::writeAtomic(const fs::path& file, const void* data, std::size_t size) {
    // A path such as "saves/" ends in a separator and has no file name.
    if (file.filename().empty()) throw FileError("cannot write " + file.string() + ": not a file name");
    const fs::path dir = file.has_parent_path() ? file.parent_path() : fs::path(".");
    if (!isDirectory(dir)) makeDirs(dir);

    // The temporary file goes beside the target because a rename cannot cross file systems.
    std::string tmpName(".");
    tmpName += file.filename().string();
    tmpName += ".XXXXXX";
    std::string tmpl = (dir / tmpName).string();
    Fd fd(::mkostemp(tmpl.data(), O_CLOEXEC));
    if (fd.get() < 0) throw FileError(describe("cannot create a temporary file for", file, errno));
    // mkostemp has replaced the X's in tmpl, so this is the file's real name.
    const fs::path tmp(tmpl);
    // errno is saved before the unlink can change it. The lambda always throws, so the code after
    // a call to it does not run.
    auto fail = [&](const std::string& what) {
        const int err = errno;
        ::unlink(tmp.c_str());
        throw FileError(describe(what, file, err));
    };

    const auto* p = static_cast<const std::uint8_t*>(data);
    std::size_t left = size;
    while (left > 0) {
        // write may take fewer bytes than asked; the loop goes on with the rest.
        const ssize_t n = ::write(fd.get(), p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            fail("cannot write");
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    // The data must be on disk before the rename, or a crash could leave the target's name on an
    // incomplete file.
    if (::fsync(fd.get()) != 0) fail("cannot flush");
    if (::close(fd.release()) != 0) fail("cannot close");
    if (::rename(tmp.c_str(), file.c_str()) != 0) fail("cannot replace");
    // Make the rename itself durable.
    Fd dirFd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dirFd.get() >= 0) ::fsync(dirFd.get());
}

bool Files::remove(const fs::path& file) { return ::unlink(file.c_str()) == 0; }

void Files::makeDirs(const fs::path& dir) {
    fs::path sofar;
    // "/a/b" has the parts "/", "a" and "b": the root is only joined on, then /a and /a/b are made
    // in turn.
    for (const fs::path& part : dir.lexically_normal()) {
        if (part.empty()) continue;
        sofar /= part;
        if (part == "/" || part == "." || part == "..") continue;
        if (::mkdir(sofar.c_str(), 0700) == 0) continue;
        // A folder that is already there is fine, also when another program has just made it.
        if (errno == EEXIST && isDirectory(sofar)) continue;
        throw FileError(describe("cannot make the folder", sofar, errno == EEXIST ? ENOTDIR : errno));
    }
}

bool Files::exists(const fs::path& file) {
    struct stat st {};
    return ::stat(file.c_str(), &st) == 0;
}

bool Files::isDirectory(const fs::path& dir) {
    struct stat st {};
    return ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace platform::system
