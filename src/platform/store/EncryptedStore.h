#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

struct sqlite3;

namespace platform::store {

// A write or removal the store could not carry out (disk full, store not supported, ...).
struct StoreError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// An encrypted local store of named byte records.
//
// One SQLite table in WAL mode in the given folder; every record is sealed with XChaCha20-Poly1305
// under a random per-installation key kept in a file of mode 0600 beside it, with the record's
// name as associated data, so a record copied under another name does not open. Each write is one
// transaction with synchronous=FULL: after any crash a record holds its old or its new value.
// A record that does not open (tampered, truncated, another key, too large) reads as missing.
// When the folder cannot be made or written, the store is not supported: reads give nothing and
// writes throw.
class EncryptedStore {
public:
    using Bytes = std::vector<std::uint8_t>;

    // Largest record a caller may store, and the bound on what is read back.
    static constexpr std::size_t MAX_RECORD_BYTES = 1u << 20;
    static constexpr std::size_t MAX_NAME_BYTES = 1024;

    static constexpr const char* DATABASE_FILE = "store.sqlite";
    static constexpr const char* KEY_FILE = "store.key";

    // Opens (creating when missing) the store in folder, normally the user directory.
    explicit EncryptedStore(std::filesystem::path folder);
    ~EncryptedStore();
    EncryptedStore(const EncryptedStore&) = delete;
    EncryptedStore& operator=(const EncryptedStore&) = delete;

    [[nodiscard]] bool isSupported() const { return _db != nullptr; }
    // Why the store is not supported; empty when it is.
    [[nodiscard]] const std::string& failure() const { return _failure; }
    [[nodiscard]] const std::filesystem::path& folder() const { return _folder; }

    // Replaces the record under name. Throws StoreError for an empty or over-long name, a record
    // above MAX_RECORD_BYTES, an unsupported store or a failed write; the old value then stands.
    void setItem(const std::string& name, const Bytes& data);
    // The record's bytes, or nothing when it is missing, does not open or the store is not
    // supported.
    [[nodiscard]] std::optional<Bytes> getItem(const std::string& name);
    // Removing a missing record is no error.
    void removeItem(const std::string& name);
    // Removes every record.
    void reset();

    // The write that the program's records go through: stores data under name, or removes the
    // record when there is no data. A failure (a full disk, a store that is not supported, ...)
    // is reported through the error barrier and gives false; the old value then stands.
    bool write(const std::string& name, const std::optional<Bytes>& data) noexcept;
    // Several such writes as one transaction: all of them hold, or none does.
    using Change = std::pair<std::string, std::optional<Bytes>>;
    bool write(const std::vector<Change>& changes) noexcept;
    // How many of these writes have failed since the store was opened.
    [[nodiscard]] unsigned failedWrites() const { return _failedWrites; }

    // The program's store, installed by the start-up once the user directory is known; none
    // before that (callers treat it as not supported).
    static std::shared_ptr<EncryptedStore> current();
    static void install(std::shared_ptr<EncryptedStore> store);

private:
    void open();
    bool openDatabase(int& code);
    void closeDatabase();
    void loadKey();
    void checkName(const std::string& name) const;
    void requireSupported() const;

    std::filesystem::path _folder;
    sqlite3* _db = nullptr;
    std::string _failure;
    std::array<std::uint8_t, 32> _key{};
    unsigned _failedWrites = 0;
};

}  // namespace platform::store
