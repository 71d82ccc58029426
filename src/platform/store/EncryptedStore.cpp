/*
 * Keeps named byte records sealed in an SQLite table. Opening settles the folder, then the key,
 * then the database; a failure on the way leaves _db null and the reason in _failure, and the
 * other methods test _db before they touch the database. A write seals the bytes with _key and a
 * fresh nonce, and a read must rebuild the same associated data from the name to open them. The
 * noexcept write runs setItem and removeItem inside one transaction and turns their exceptions
 * into a report and a false result.
 */
#include "platform/store/EncryptedStore.h"

#include <sodium.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "platform/system/Files.h"
#include "platform/core/ErrorBarrier.h"

namespace platform::store {

namespace {

// First byte of each sealed record and also part of its associated data. Changing it makes the
// records already stored read as missing.
constexpr std::uint8_t RECORD_VERSION = 1;
constexpr std::size_t NONCE_BYTES = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
constexpr std::size_t TAG_BYTES = crypto_aead_xchacha20poly1305_ietf_ABYTES;
// A sealed record is version, nonce, ciphertext and tag: 1 + 24 + data + 16 bytes, so an empty
// record takes 41.
constexpr std::size_t HEADER_BYTES = 1 + NONCE_BYTES;
constexpr std::size_t MAX_SEALED_BYTES = HEADER_BYTES + EncryptedStore::MAX_RECORD_BYTES + TAG_BYTES;
static_assert(crypto_aead_xchacha20poly1305_ietf_KEYBYTES == 32);

// The static is built on first use, so it does not depend on the order in which globals of other
// files are initialised.
std::shared_ptr<EncryptedStore>& currentStore() {
    static std::shared_ptr<EncryptedStore> store;
    return store;
}

// errno must still hold the failed call's code here; loadKey puts it back before calling.
std::string errnoText(const std::string& what) { return what + ": " + std::strerror(errno); }

// The associated data binds a sealed record to its format and its name.
std::vector<std::uint8_t> associatedData(const std::string& name) {
    // For the name "coins" this gives 6 bytes: the version, then the five letters.
    std::vector<std::uint8_t> ad;
    ad.reserve(name.size() + 1);
    ad.push_back(RECORD_VERSION);
    ad.insert(ad.end(), name.begin(), name.end());
    return ad;
}

// Owns one prepared statement and finalizes it at the end of its scope, also when a bind or step
// throws. Parameter indexes start at 1, column indexes at 0.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) : _db(db) {
        // The destructor does not run when a constructor throws, but SQLite sets the statement to
        // null on a failed prepare, so nothing leaks.
        if (sqlite3_prepare_v2(db, sql, -1, &_stmt, nullptr) != SQLITE_OK) {
            throw StoreError(std::string("store error: ") + sqlite3_errmsg(db));
        }
    }
    ~Statement() { sqlite3_finalize(_stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    void bindText(int index, const std::string& text) {
        // SQLITE_TRANSIENT makes SQLite copy the bytes, so the caller's buffer need not live until
        // step().
        check(sqlite3_bind_text(_stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT));
    }
    void bindBlob(int index, const std::vector<std::uint8_t>& data) {
        // An empty vector may have a null data(), which SQLite binds as NULL. Sealed records are
        // never empty, so the NOT NULL column accepts them.
        check(sqlite3_bind_blob(_stmt, index, data.data(), static_cast<int>(data.size()), SQLITE_TRANSIENT));
    }
    void bindInt(int index, std::int64_t value) { check(sqlite3_bind_int64(_stmt, index, value)); }

    // True for a row, false when done; throws on an error.
    bool step() {
        int rc = sqlite3_step(_stmt);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        throw StoreError(std::string("store error: ") + sqlite3_errmsg(_db));
    }
    [[nodiscard]] sqlite3_stmt* get() const { return _stmt; }

private:
    void check(int rc) {
        if (rc != SQLITE_OK) throw StoreError(std::string("store error: ") + sqlite3_errmsg(_db));
    }
    sqlite3* _db;
    sqlite3_stmt* _stmt = nullptr;
};

}  // namespace

EncryptedStore::EncryptedStore(std::filesystem::path folder) : _folder(std::move(folder)) {
    // A failed open does not leave the constructor as an exception: the object lives on with a
    // null _db and a wiped key, and callers learn of it from isSupported() and failure().
    try {
        open();
    } catch (const std::exception& e) {
        // Needed even when the open itself failed, since sqlite3_open_v2 can leave a handle behind
        // with its error.
        closeDatabase();
        sodium_memzero(_key.data(), _key.size());
        _failure = e.what();
    }
}

EncryptedStore::~EncryptedStore() {
    closeDatabase();
    sodium_memzero(_key.data(), _key.size());
}

void EncryptedStore::open() {
    // sodium_init gives 1 when it has run before, so only a negative result is a failure.
    if (sodium_init() < 0) throw StoreError("store not supported: no cryptography");
    if (_folder.empty()) throw StoreError("store not supported: no user directory");

    std::error_code ec;
    try {
        platform::system::Files::makeDirs(_folder);
    } catch (const std::exception& e) {
        throw StoreError(std::string("store not supported: ") + e.what());
    }
    if (!std::filesystem::is_directory(_folder, ec)) {
        throw StoreError("store not supported: " + _folder.string() + " is not a folder");
    }
    // Making files in a folder takes both write and search permission, and SQLite adds its -wal
    // and -shm files beside the database.
    if (::access(_folder.c_str(), W_OK | X_OK) != 0) {
        throw StoreError(errnoText("store not supported: " + _folder.string()));
    }

    loadKey();

    int code = SQLITE_OK;
    if (openDatabase(code)) return;
    // A file that is no database at all is kept aside, not lost, and the store starts afresh.
    if (code == SQLITE_NOTADB || code == SQLITE_CORRUPT) {
        // Closed before the renames, or the old handle would go on using the files under their new
        // names.
        closeDatabase();
        auto db = _folder / DATABASE_FILE;
        // The log and shared-memory files move along, so that no stale log stands beside the new
        // database: "store.sqlite-wal" becomes "store.sqlite.broken-wal".
        for (const char* suffix : {"", "-wal", "-shm"}) {
            auto from = db.string() + suffix;
            if (std::filesystem::exists(from, ec)) {
                std::filesystem::rename(from, db.string() + ".broken" + suffix, ec);
            }
        }
        if (openDatabase(code)) return;
    }
    throw StoreError("store not supported: " + _failure);
}

bool EncryptedStore::openDatabase(int& code) {
    auto path = (_folder / DATABASE_FILE).string();
    // With SQLITE_OPEN_NOFOLLOW the open fails when the path contains a symbolic link.
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW;
    code = sqlite3_open_v2(path.c_str(), &_db, flags, nullptr);
    if (code != SQLITE_OK) {
        _failure = _db ? sqlite3_errmsg(_db) : "cannot open database";
        return false;
    }
    // SQLite may fall back to read-only access without an error; untested, that would surface only
    // at a later write.
    if (sqlite3_db_readonly(_db, "main") != 0) {
        _failure = "database is read-only";
        code = SQLITE_READONLY;
        return false;
    }
    // Plain result codes let open() compare with SQLITE_CORRUPT without missing its extended
    // variants.
    sqlite3_extended_result_codes(_db, 0);
    // A statement waits up to 2000 ms for another connection's lock before it fails as busy.
    sqlite3_busy_timeout(_db, 2000);
    // sqlite3_open_v2 does not yet read the file, so one that is no database shows itself only
    // when these statements run.
    const char* setup[] = {
        "PRAGMA journal_mode=WAL",
        // Coins and purchases must not roll back after a power cut.
        "PRAGMA synchronous=FULL",
        "CREATE TABLE IF NOT EXISTS kv(k TEXT PRIMARY KEY NOT NULL, v BLOB NOT NULL) WITHOUT ROWID",
    };
    for (const char* sql : setup) {
        sqlite3_stmt* stmt = nullptr;
        code = sqlite3_prepare_v2(_db, sql, -1, &stmt, nullptr);
        if (code == SQLITE_OK) {
            do {
                code = sqlite3_step(stmt);
                if (code == SQLITE_ROW && std::strcmp(sql, "PRAGMA journal_mode=WAL") == 0) {
                    auto* mode = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
                    if (!mode || sqlite3_stricmp(mode, "wal") != 0) {
                        sqlite3_finalize(stmt);
                        _failure = "write-ahead log not available";
                        return false;
                    }
                }
            } while (code == SQLITE_ROW);
            sqlite3_finalize(stmt);
            // SQLITE_DONE is the good end of a statement; folded into SQLITE_OK, one test below
            // covers both prepare and step.
            if (code == SQLITE_DONE) code = SQLITE_OK;
        }
        if (code != SQLITE_OK) {
            _failure = sqlite3_errmsg(_db);
            code = sqlite3_errcode(_db);
            return false;
        }
    }
    _failure.clear();
    return true;
}

void EncryptedStore::closeDatabase() {
    if (_db) {
        sqlite3_close_v2(_db);
        _db = nullptr;
    }
}

void EncryptedStore::loadKey() {
    const auto keyPath = _folder / KEY_FILE;
    // Each turn returns a key, throws, or changes the folder and looks again. A first start takes
    // two turns (create, read back), a damaged key three (set aside, create, read back).
    for (int attempt = 0; attempt < 3; ++attempt) {
        std::error_code ec;
        // symlink_status does not follow links, so a dangling link counts as present and is set
        // aside. Taken as missing, it would make link() below fail with EEXIST at each turn.
        if (std::filesystem::exists(std::filesystem::symlink_status(keyPath, ec))) {
            auto key = platform::system::Files::readBytes(keyPath, _key.size() + 1);
            // No bytes from a file of at most 32 means that it could not be read; the key in it
            // may be good, so it stays in place. A longer file is damaged. On an error file_size
            // gives its largest value, which counts as longer too.
            if (!key && std::filesystem::file_size(keyPath, ec) <= _key.size()) {
                throw StoreError("store not supported: cannot read " + keyPath.string());
            }
            if (key && key->size() == _key.size()) {
                std::copy(key->begin(), key->end(), _key.begin());
                sodium_memzero(key->data(), key->size());
                return;
            }
            // A damaged key cannot open anything; it is kept aside and a new key starts.
            std::filesystem::rename(keyPath, keyPath.string() + ".broken", ec);
            if (ec) throw StoreError("store not supported: damaged key file " + keyPath.string());
            continue;
        }

        // Written in full under a temporary name, then linked into place: a reader never sees
        // half a key, and of two programs starting together the second takes the first one's.
        const auto tmpPath = keyPath.string() + "." + std::to_string(::getpid()) + ".tmp";
        std::uint8_t fresh[32];
        randombytes_buf(fresh, sizeof fresh);
        try {
            platform::system::Files::writeAtomic(tmpPath, fresh, sizeof fresh);
        } catch (const std::exception& e) {
            sodium_memzero(fresh, sizeof fresh);
            throw StoreError(std::string("store not supported: ") + e.what());
        }
        sodium_memzero(fresh, sizeof fresh);
        // link() fails when the name is taken, where rename() would replace the other program's
        // key and leave the records sealed with it unreadable.
        const int linked = ::link(tmpPath.c_str(), keyPath.c_str());
        // Saved at once, since the unlink may change errno.
        const int linkErrno = errno;
        ::unlink(tmpPath.c_str());
        if (linked != 0 && linkErrno != EEXIST) {
            errno = linkErrno;
            throw StoreError(errnoText("store not supported: " + keyPath.string()));
        }
        // Read back what is now in place: ours, or the one another program linked first.
    }
    throw StoreError("store not supported: cannot settle the key file " + keyPath.string());
}

void EncryptedStore::checkName(const std::string& name) const {
    if (name.empty()) throw StoreError("store item name is empty");
    if (name.size() > MAX_NAME_BYTES) throw StoreError("store item name is too long");
}

void EncryptedStore::requireSupported() const {
    if (!_db) throw StoreError(_failure.empty() ? "store not supported" : _failure);
}

void EncryptedStore::setItem(const std::string& name, const Bytes& data) {
    checkName(name);
    requireSupported();
    if (data.size() > MAX_RECORD_BYTES) throw StoreError("store item is too large");

    std::vector<std::uint8_t> sealed(HEADER_BYTES + data.size() + TAG_BYTES);
    sealed[0] = RECORD_VERSION;
    std::uint8_t* nonce = sealed.data() + 1;
    // A new nonce for each write, also when a record is replaced, because a nonce must not repeat
    // under one key. At 24 bytes it can be drawn at random without keeping a counter.
    randombytes_buf(nonce, NONCE_BYTES);
    auto ad = associatedData(name);
    unsigned long long sealedLen = 0;
    crypto_aead_xchacha20poly1305_ietf_encrypt(sealed.data() + HEADER_BYTES, &sealedLen, data.data(), data.size(),
                                               ad.data(), ad.size(), nullptr, nonce, _key.data());
    sealed.resize(HEADER_BYTES + static_cast<std::size_t>(sealedLen));

    // k is the primary key, so a second write under a name replaces its row instead of adding one.
    Statement stmt(_db, "INSERT OR REPLACE INTO kv(k, v) VALUES(?1, ?2)");
    stmt.bindText(1, name);
    stmt.bindBlob(2, sealed);
    stmt.step();
}

std::optional<EncryptedStore::Bytes> EncryptedStore::getItem(const std::string& name) {
    // Bad names read as missing here, while setItem and removeItem throw for them.
    if (!_db || name.empty() || name.size() > MAX_NAME_BYTES) return std::nullopt;
    try {
        // The length test keeps an oversized blob from being loaded at all.
        Statement stmt(_db, "SELECT CASE WHEN length(v) <= ?1 THEN v END FROM kv WHERE k = ?2");
        stmt.bindInt(1, static_cast<std::int64_t>(MAX_SEALED_BYTES));
        stmt.bindText(2, name);
        if (!stmt.step()) return std::nullopt;
        // For an oversized blob the CASE has no ELSE and yields NULL, so the row is found but ends
        // here.
        if (sqlite3_column_type(stmt.get(), 0) != SQLITE_BLOB) return std::nullopt;
        // The pointer belongs to the statement and ends with it, so the record is decrypted while
        // stmt is still in scope.
        auto* blob = static_cast<const std::uint8_t*>(sqlite3_column_blob(stmt.get(), 0));
        auto size = static_cast<std::size_t>(sqlite3_column_bytes(stmt.get(), 0));
        // Has to come before the subtraction below: with a 40-byte blob, 40 - 25 - 16 would wrap
        // round to a huge size.
        if (!blob || size < HEADER_BYTES + TAG_BYTES || size > MAX_SEALED_BYTES || blob[0] != RECORD_VERSION) {
            return std::nullopt;
        }
        Bytes plain(size - HEADER_BYTES - TAG_BYTES);
        auto ad = associatedData(name);
        unsigned long long plainLen = 0;
        // The length passed covers the ciphertext and the tag behind it; only the version and
        // nonce are left out.
        if (crypto_aead_xchacha20poly1305_ietf_decrypt(plain.data(), &plainLen, nullptr, blob + HEADER_BYTES,
                                                       size - HEADER_BYTES, ad.data(), ad.size(), blob + 1,
                                                       _key.data()) != 0) {
            return std::nullopt;
        }
        plain.resize(static_cast<std::size_t>(plainLen));
        return plain;
    } catch (const StoreError&) {
        return std::nullopt;
    }
}

void EncryptedStore::removeItem(const std::string& name) {
    checkName(name);
    requireSupported();
    Statement stmt(_db, "DELETE FROM kv WHERE k = ?1");
    stmt.bindText(1, name);
    stmt.step();
}

void EncryptedStore::reset() {
    requireSupported();
    Statement stmt(_db, "DELETE FROM kv");
    stmt.step();
}

bool EncryptedStore::write(const std::string& name, const std::optional<Bytes>& data) noexcept {
    return write(std::vector<Change>{{name, data}});
}

bool EncryptedStore::write(const std::vector<Change>& changes) noexcept {
    if (changes.empty()) return true;
    // Follows the loop so that the report names the change that failed. A failed BEGIN names the
    // first change, a failed COMMIT the last.
    const Change* change = &changes.front();
    try {
        requireSupported();
        // IMMEDIATE takes the write lock at the start, so a database that stays busy fails here
        // and not halfway through the changes.
        Statement(_db, "BEGIN IMMEDIATE").step();
        try {
            for (const Change& c : changes) {
                change = &c;
                if (c.second) {
                    setItem(c.first, *c.second);
                } else {
                    removeItem(c.first);
                }
            }
            Statement(_db, "COMMIT").step();
        } catch (...) {
            // A failed commit may have ended the transaction already.
            if (!sqlite3_get_autocommit(_db)) sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
            // Passed on to the outer handlers, which report it once the rollback is done.
            throw;
        }
        return true;
    } catch (const std::exception& e) {
        // The player's records are lost if nobody hears of this: said even without DOLVEK_DEBUG.
        core::ErrorBarrier::report("store",
                                   "cannot " + std::string(change->second ? "write" : "remove") + " the record \"" +
                                       change->first + "\" in " + _folder.string() + ": " + e.what(),
                                   true);
    } catch (...) {
        core::ErrorBarrier::report("store", "cannot write the record \"" + change->first + "\"", true);
    }
    // Reached only through the handlers above: a failed batch counts once, however many changes it
    // held.
    ++_failedWrites;
    return false;
}

std::shared_ptr<EncryptedStore> EncryptedStore::current() { return currentStore(); }

void EncryptedStore::install(std::shared_ptr<EncryptedStore> store) { currentStore() = std::move(store); }

}  // namespace platform::store
