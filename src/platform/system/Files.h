#pragma once

// Whole-file reads and writes. A write replaces the file atomically: readers, and the file after a
// crash, see the old content or the new one, never a mix.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace platform::system {

struct FileError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class Files {
public:
    using Bytes = std::vector<std::uint8_t>;

    // Files larger than this are not read: no input may make us allocate without bound.
    static constexpr std::size_t kMaxReadSize = 256u << 20;

    // The whole file; nothing when it is missing, unreadable, not a regular file or too large.
    static std::optional<Bytes> readBytes(const std::filesystem::path& file, std::size_t maxSize = kMaxReadSize);
    // The whole file as UTF-8 text: a leading byte-order mark is dropped, invalid sequences
    // become U+FFFD.
    static std::optional<std::string> readText(const std::filesystem::path& file, std::size_t maxSize = kMaxReadSize);

    // Writes through a temporary file in the same folder (made with makeDirs when missing),
    // flushed to disk and renamed over the target. New files are private to the user (0600).
    // Throws FileError; the old file is then untouched and no temporary file stays.
    static void writeAtomic(const std::filesystem::path& file, const void* data, std::size_t size);
    static void writeAtomic(const std::filesystem::path& file, const Bytes& data) {
        writeAtomic(file, data.data(), data.size());
    }
    static void writeText(const std::filesystem::path& file, std::string_view text) {
        writeAtomic(file, text.data(), text.size());
    }

    // Deletes a file: true when it was deleted, false when there was none or it could not be.
    static bool remove(const std::filesystem::path& file);
    // Makes a folder and its missing parents, each with mode 0700. Throws FileError.
    static void makeDirs(const std::filesystem::path& dir);
    static bool exists(const std::filesystem::path& file);
    static bool isDirectory(const std::filesystem::path& dir);
};

}  // namespace platform::system
