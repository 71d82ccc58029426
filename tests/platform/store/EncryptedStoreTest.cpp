/*
 * Exercises the encrypted record store from two sides: through its own calls, and by reading or
 * rewriting the SQLite database and key file that it leaves in a folder. Every test works in a
 * temporary folder, and opening a second store on the same folder plays the next start of the
 * program. Damage is done through a raw database connection or by writing the files directly, and
 * then the store is asked what it still reads. Conditions that would spoil the test process
 * itself, such as a dropped user id, a kill during a write or a file size limit, are set up in a
 * forked child.
 */
#include "platform/store/EncryptedStore.h"

#include "ExpectedErrors.h"
#include "platform/system/TempDir.h"
#include "platform/core/ErrorBarrier.h"

#include <gtest/gtest.h>
#include <grp.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

namespace fs = std::filesystem;
using platform::store::EncryptedStore;
using platform::store::StoreError;
using Bytes = EncryptedStore::Bytes;

namespace {

// The string's length decides, so no terminating zero is added: bytes("v") is one byte long.
Bytes bytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Direct access to the database file, for a test that plays the part of someone editing it.
class RawDatabase {
public:
    // sqlite3_open creates a missing file instead of failing, so the throw does not reveal a wrong
    // folder. Open this only after a store has created the database.
    explicit RawDatabase(const fs::path& folder) {
        auto path = (folder / EncryptedStore::DATABASE_FILE).string();
        if (sqlite3_open(path.c_str(), &_db) != SQLITE_OK) throw std::runtime_error("open failed");
    }
    // sqlite3_close refuses while a statement is still open, so the methods below finalize their
    // statement before they return.
    ~RawDatabase() { sqlite3_close(_db); }

    // Gives the value as it lies in the table, still encrypted. A missing row and an empty value
    // both come back as empty bytes.
    Bytes blob(const std::string& key) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(_db, "SELECT v FROM kv WHERE k = ?1", -1, &stmt, nullptr);
        sqlite3_bind_text(stmt, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        Bytes out;
        if (sqlite3_step(stmt) == SQLITE_ROW) {
            auto* p = static_cast<const std::uint8_t*>(sqlite3_column_blob(stmt, 0));
            // Copied here because the column pointer dies with the statement.
            out.assign(p, p + sqlite3_column_bytes(stmt, 0));
        }
        sqlite3_finalize(stmt);
        return out;
    }
    // ASSERT_EQ needs a function that returns void. When it fails it leaves only this method, and
    // the calling test goes on with a recorded failure.
    void put(const std::string& key, const Bytes& value) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(_db, "INSERT OR REPLACE INTO kv(k, v) VALUES(?1, ?2)", -1, &stmt, nullptr);
        sqlite3_bind_text(stmt, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        static const std::uint8_t none = 0;  // a null pointer would bind NULL, not an empty blob
        sqlite3_bind_blob(stmt, 2, value.empty() ? &none : value.data(), static_cast<int>(value.size()),
                          SQLITE_TRANSIENT);
        // The result is kept until the statement is finalized; asserting first would leave the
        // statement open on failure and block the close.
        int rc = sqlite3_step(stmt);
        sqlite3_finalize(stmt);
        ASSERT_EQ(rc, SQLITE_DONE);
    }
    // SQLite answers a sound database with the single row "ok" and a damaged one with a row for
    // each problem. The rows are joined without a separator, so a comparison with "ok" covers
    // both.
    std::string integrityCheck() {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(_db, "PRAGMA integrity_check", -1, &stmt, nullptr);
        std::string result;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            result += reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        }
        sqlite3_finalize(stmt);
        return result;
    }

private:
    sqlite3* _db = nullptr;
};

// A file that is missing reads as an empty string, so comparing two results proves something only
// when one of them is known to have content.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

TEST(EncryptedStore, RoundTripOverwriteRemoveAndMissing) {
    TempDir dir;
    EncryptedStore store(dir.path());
    ASSERT_TRUE(store.isSupported()) << store.failure();

    // A missing record is an empty optional, which differs from the record of zero bytes stored
    // below.
    EXPECT_FALSE(store.getItem("setting").has_value());
    const Bytes setting = bytes("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<data><BGM>true</BGM></data>");
    store.setItem("setting", setting);
    store.setItem("empty", {});
    Bytes binary(300);
    // 7 and 256 share no factor, so the first 256 elements take every byte value once, zero
    // included. The cast wraps: i = 37 gives 259, stored as 3.
    for (std::size_t i = 0; i < binary.size(); ++i) binary[i] = static_cast<std::uint8_t>(i * 7);
    store.setItem("score", binary);

    EXPECT_EQ(store.getItem("setting"), setting);
    // Fails for an empty optional as well, so this proves that the record exists and has no bytes.
    EXPECT_EQ(store.getItem("empty"), Bytes{});
    EXPECT_EQ(store.getItem("score"), binary);

    store.setItem("setting", bytes("second"));
    EXPECT_EQ(store.getItem("setting"), bytes("second"));

    store.removeItem("setting");
    EXPECT_FALSE(store.getItem("setting").has_value());
    store.removeItem("setting");  // removing a missing record is no error
    EXPECT_EQ(store.getItem("score"), binary);

    // The same object must go on answering after the reset, without being reopened.
    store.reset();
    EXPECT_FALSE(store.getItem("score").has_value());
    EXPECT_FALSE(store.getItem("empty").has_value());
}

TEST(EncryptedStore, RecordsOutliveTheStoreAndTheKeyFileIsPrivateAndReused) {
    TempDir dir;
    {
        // The scope closes this store before the files are inspected, so what the second store
        // reads has to come from disk.
        EncryptedStore store(dir.path());
        ASSERT_TRUE(store.isSupported()) << store.failure();
        store.setItem("save", bytes("game in progress"));
    }
    const fs::path keyPath = dir.path() / EncryptedStore::KEY_FILE;
    struct stat st {};
    ASSERT_EQ(::stat(keyPath.c_str(), &st), 0);
    // The mask drops the file type bits and leaves the permissions: read and write for the owner,
    // nothing for group and others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_size, 32);
    const std::string key = readFile(keyPath);

    EncryptedStore again(dir.path());
    EXPECT_EQ(again.getItem("save"), bytes("game in progress"));
    // Read again after the second store has opened, to catch a store that rewrites the key on
    // opening.
    EXPECT_EQ(readFile(keyPath), key);
    // The plain text is nowhere in the database.
    EXPECT_EQ(readFile(dir.path() / EncryptedStore::DATABASE_FILE).find("game in progress"), std::string::npos);
}

TEST(EncryptedStore, NamesAndSizesAreChecked) {
    TempDir dir;
    EncryptedStore store(dir.path());
    // An empty name is refused with an exception when writing or removing, while reading it merely
    // finds nothing.
    EXPECT_THROW(store.setItem("", bytes("x")), StoreError);
    EXPECT_THROW(store.setItem(std::string(EncryptedStore::MAX_NAME_BYTES + 1, 'n'), bytes("x")), StoreError);
    EXPECT_THROW(store.removeItem(""), StoreError);
    EXPECT_FALSE(store.getItem("").has_value());

    // The bound is inclusive: a record of exactly MAX_RECORD_BYTES is stored, and one byte more
    // throws.
    Bytes largest(EncryptedStore::MAX_RECORD_BYTES, 0x5A);
    store.setItem("big", largest);
    EXPECT_EQ(store.getItem("big"), largest);
    store.setItem("other", bytes("kept"));
    EXPECT_THROW(store.setItem("other", Bytes(EncryptedStore::MAX_RECORD_BYTES + 1)), StoreError);
    // The refused write must not have touched the value that was there.
    EXPECT_EQ(store.getItem("other"), bytes("kept"));
}

// Each way a stored record can be damaged reads as missing, and the other records still read.
TEST(EncryptedStore, DamagedRecordsReadAsMissing) {
    struct Case {
        const char* what;
        // A plain function pointer will do because the lambdas capture nothing. They change only
        // "save", so "game" can serve as the untouched neighbour.
        void (*damage)(RawDatabase&);
    };
    const Case cases[] = {
        {"one ciphertext bit flipped",
         [](RawDatabase& db) {
             auto v = db.blob("save");
             // The index is inside the value only if that is longer than 24 bytes; a 60-byte value
             // is hit at 42. XOR changes the byte whatever it held, where assigning a constant
             // might leave it as it was.
             v[v.size() / 2 + 12] ^= 0x01;
             db.put("save", v);
         }},
        {"nonce changed",
         [](RawDatabase& db) {
             auto v = db.blob("save");
             v[3] ^= 0x80;
             db.put("save", v);
         }},
        {"format byte changed",
         [](RawDatabase& db) {
             auto v = db.blob("save");
             v[0] ^= 0x03;
             db.put("save", v);
         }},
        {"truncated by one byte",
         [](RawDatabase& db) {
             auto v = db.blob("save");
             v.pop_back();
             db.put("save", v);
         }},
        {"truncated to the header", [](RawDatabase& db) { db.put("save", Bytes(10, 1)); }},
        {"empty value", [](RawDatabase& db) { db.put("save", {}); }},
        {"another record's value under this name", [](RawDatabase& db) { db.put("save", db.blob("game")); }},
        {"oversized value",
         [](RawDatabase& db) {
             auto v = db.blob("save");
             // resize keeps the genuine bytes in front and pads with zeros. The raw connection is
             // needed because setItem refuses this size.
             v.resize(EncryptedStore::MAX_RECORD_BYTES + 4096, 0);
             db.put("save", v);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new folder for each case keeps one case's damage out of the next.
        TempDir dir;
        EncryptedStore store(dir.path());
        store.setItem("save", bytes("<data>save</data>"));
        store.setItem("game", bytes("<data>game</data>"));
        {
            // The store stays open while its row is changed. The scope closes the raw connection
            // before the store reads again, so no lock of it can get in the way.
            RawDatabase db(dir.path());
            c.damage(db);
        }
        // Damage gives an empty optional, not an exception. In the case with another record's
        // value the bytes are genuine under "game", so reading nothing here shows that a value
        // counts only under its own name.
        EXPECT_FALSE(store.getItem("save").has_value());
        EXPECT_EQ(store.getItem("game"), bytes("<data>game</data>"));
        // The next write replaces the damaged record.
        store.setItem("save", bytes("fresh"));
        EXPECT_EQ(store.getItem("save"), bytes("fresh"));
    }
}

TEST(EncryptedStore, AnotherKeyOpensNothingAndNewWritesWork) {
    TempDir dir;
    {
        EncryptedStore store(dir.path());
        store.setItem("setting", bytes("a"));
        store.setItem("score", bytes("b"));
    }
    {
        // 32 bytes is the length of a real key file, so this one passes as a key and only its
        // content differs. A wrong length is tried in the next test.
        std::ofstream key(dir.path() / EncryptedStore::KEY_FILE, std::ios::binary | std::ios::trunc);
        key << std::string(32, 'k');
    }
    EncryptedStore store(dir.path());
    // A different key does not make the store unsupported: the old records read as missing, and
    // their names can be written again.
    ASSERT_TRUE(store.isSupported());
    EXPECT_FALSE(store.getItem("setting").has_value());
    EXPECT_FALSE(store.getItem("score").has_value());
    store.setItem("setting", bytes("c"));
    EXPECT_EQ(store.getItem("setting"), bytes("c"));
}

TEST(EncryptedStore, DamagedKeyFileAndDatabaseAreKeptAsideAndTheStoreStartsAfresh) {
    TempDir dir;
    {
        // Both files exist before a store has ever run here: a key of 5 bytes instead of 32, and a
        // database without SQLite's header. Leaving the scope closes the streams, so the content
        // is on disk when the store opens.
        std::ofstream key(dir.path() / EncryptedStore::KEY_FILE, std::ios::binary);
        key << "short";
        std::ofstream db(dir.path() / EncryptedStore::DATABASE_FILE, std::ios::binary);
        db << std::string(4096, 'x');
    }
    EncryptedStore store(dir.path());
    ASSERT_TRUE(store.isSupported()) << store.failure();
    // readFile gives an empty string for a missing file, so these comparisons also prove that the
    // copies exist.
    EXPECT_EQ(readFile(dir.path() / (std::string(EncryptedStore::KEY_FILE) + ".broken")), "short");
    EXPECT_EQ(readFile(dir.path() / (std::string(EncryptedStore::DATABASE_FILE) + ".broken")), std::string(4096, 'x'));
    store.setItem("save", bytes("v"));
    EXPECT_EQ(store.getItem("save"), bytes("v"));
}

TEST(EncryptedStore, FolderUnderARegularFileIsNotSupported) {
    TempDir dir;
    { std::ofstream(dir.path() / "plain-file") << "x"; }
    // A regular file cannot have children, so this folder cannot be created by anyone, root
    // included.
    EncryptedStore store(dir.path() / "plain-file" / "dolvek");
    // The constructor does not throw. It leaves an object that explains itself through failure(),
    // reads nothing and throws on every attempt to change it.
    EXPECT_FALSE(store.isSupported());
    EXPECT_NE(store.failure().find("store not supported"), std::string::npos) << store.failure();
    EXPECT_FALSE(store.getItem("setting").has_value());
    EXPECT_THROW(store.setItem("setting", bytes("x")), StoreError);
    EXPECT_THROW(store.removeItem("save"), StoreError);
    EXPECT_THROW(store.reset(), StoreError);
}

// Root writes a read-only folder all the same, so then the store is opened by a child that has
// given up root for an ordinary user's id.
TEST(EncryptedStore, ReadOnlyFolderIsNotSupported) {
    TempDir dir;
    fs::path folder = dir.path() / "user";
    fs::create_directory(folder);
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    // The child below may run under another user id and must reach the folder by its path, so
    // everyone gets search permission on the parent.
    fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    // Gives a number instead of using assertions, because it may run in the forked child, whose
    // test results the parent would not see. 0 is the wanted outcome; the others are spelled out
    // at the end of the test.
    auto check = [&] {
        EncryptedStore store(folder);
        if (store.isSupported()) return 1;
        try {
            store.setItem("setting", bytes("x"));
            return 2;
        } catch (const StoreError&) {
        }
        return store.failure().find(folder.string()) == std::string::npos ? 3 : 0;
    };
    if (::geteuid() != 0) {
        // Makes sure the folder really refuses writing, or the check after it would prove nothing.
        ASSERT_NE(::access(folder.c_str(), W_OK), 0);
        EXPECT_EQ(check(), 0);
        return;
    }
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        constexpr uid_t nobody = 65534;
        // Groups and group id go first: once setuid has given up root, the process may no longer
        // change them. _exit ends the child without running the destructors and exit handlers it
        // inherited from the parent.
        if (::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0) ::_exit(10);
        ::_exit(::access(folder.c_str(), W_OK) == 0 ? 11 : check());
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // WEXITSTATUS means something only after a normal exit, so a crashed child has to be ruled out
    // first.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: opened, 2: written, 3: failure names no folder, 10: no ordinary id, "
                                         "11: the folder is writable";
}

// A child process writes generation after generation of every key and is killed at a random
// moment: the database stays sound and the keys hold one generation, or the next one for the keys
// written before the kill.
TEST(EncryptedStore, KilledWriterLeavesEveryRecordOldOrNew) {
    constexpr int KEYS = 6;
    // value(12, 3) is "g12:k3:" filled up to 2000 bytes with 'p', as (12 + 3) % 26 is 15.
    // Neighbouring generations of a key use different letters, so a record mixed from two of them
    // fails the full comparison.
    auto value = [](int generation, int key) {
        std::string text = "g" + std::to_string(generation) + ":k" + std::to_string(key) + ":";
        text.resize(2000, static_cast<char>('a' + (generation + key) % 26));
        return bytes(text);
    };
    // Skips the 'g' and stops at the colon: "g12:k3:" gives 12. The colon also ends the scan, as
    // the bytes have no terminating zero.
    auto generationOf = [](const Bytes& v) { return std::atoi(reinterpret_cast<const char*>(v.data()) + 1); };

    TempDir dir;
    // The generation to count from: 0 for the records seeded below, afterwards the newest one
    // found in the previous round.
    int expectedBase = 0;
    {
        EncryptedStore store(dir.path());
        for (int k = 0; k < KEYS; ++k) store.setItem("key" + std::to_string(k), value(0, k));
    }
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const int start = expectedBase;
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ready[0]);
            EncryptedStore store(dir.path());
            auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            // Both limits stop a child that nobody kills. If it ever got that far, it would exit
            // normally and the parent's check for a signal would fail.
            for (int g = start + 1; g < start + 100000 && std::chrono::steady_clock::now() < deadline; ++g) {
                for (int k = 0; k < KEYS; ++k) store.setItem("key" + std::to_string(k), value(g, k));
                // Sent after three complete generations, so the parent starts its delay only when
                // writing is well under way.
                if (g == start + 3) (void)!::write(ready[1], "r", 1);
            }
            ::_exit(0);
        }
        ::close(ready[1]);
        char c = 0;
        // Waits for the child's byte. The parent has closed its own writing end, so a child that
        // dies early makes this return 0 instead of blocking for good.
        ASSERT_EQ(::read(ready[0], &c, 1), 1);
        ::close(ready[0]);
        // Delays of 5, 12 and 19 milliseconds let the kill fall at different points of the
        // writing.
        std::this_thread::sleep_for(std::chrono::milliseconds(5 + 7 * round));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));

        {
            // SQLite recovers what an interrupted transaction left behind when this connection
            // first reads, so the check sees the state that the next start would see.
            RawDatabase db(dir.path());
            EXPECT_EQ(db.integrityCheck(), "ok");
        }
        EncryptedStore store(dir.path());
        ASSERT_TRUE(store.isSupported());
        auto first = store.getItem("key0");
        ASSERT_TRUE(first.has_value());
        // key0 is written first in each generation, so no other key can hold a newer one.
        const int newest = generationOf(*first);
        EXPECT_GT(newest, start);
        int previous = newest;
        for (int k = 0; k < KEYS; ++k) {
            auto v = store.getItem("key" + std::to_string(k));
            ASSERT_TRUE(v.has_value()) << "key" << k;
            const int g = generationOf(*v);
            // Keys are written in order: once one holds the older generation, the rest do too.
            EXPECT_TRUE(g == previous || g == previous - 1) << "key" << k << " holds " << g;
            // Limits the whole set to two generations. Reading 12, 11, 10 passes the step check
            // above but fails here, while 12, 11, 12 passes here and fails there.
            EXPECT_TRUE(g == newest || g == newest - 1);
            EXPECT_EQ(*v, value(g, k));
            previous = g;
        }
        expectedBase = newest;
    }
}

// The records' one write: every failure says which record and folder, and gives false.
TEST(EncryptedStore, AFailedWriteIsReportedThroughTheBarrier) {
    using platform::core::ErrorBarrier;
    TempDir dir;
    { std::ofstream(dir.path() / "plain-file") << "x"; }
    EncryptedStore unsupported(dir.path() / "plain-file" / "dolvek");
    EncryptedStore store(dir.path() / "user");
    ASSERT_TRUE(store.isSupported()) << store.failure();
    // The value that must survive all the failing writes that follow.
    ASSERT_TRUE(store.write("score", bytes("old")));
    struct Case {
        const char* what;
        EncryptedStore& store;
        // Without a value, write removes the record instead of storing one.
        std::optional<Bytes> data;
    };
    const Case cases[] = {
        {"write into a store that is not supported", unsupported, bytes("x")},
        {"removal from a store that is not supported", unsupported, std::nullopt},
        {"record above the bound", store, Bytes(EncryptedStore::MAX_RECORD_BYTES + 1, 1)},
    };
    // The count equals the number of cases below, each of which has to raise one caught error.
    dolvek::test::expectCaughtErrors(3, "\"score\" in ");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Reset for each case, so that a count of 1 means this very write was reported, and only
        // once.
        ErrorBarrier::resetCount();
        testing::internal::CaptureStderr();
        EXPECT_FALSE(c.store.write("score", c.data));
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(ErrorBarrier::caughtCount(), 1);
        EXPECT_NE(ErrorBarrier::lastError().find("\"score\" in " + c.store.folder().string()), std::string::npos)
            << ErrorBarrier::lastError();
        EXPECT_NE(err.find(ErrorBarrier::lastError()), std::string::npos) << "said on stderr: " << err;
    }
    // The oversized record went to the working store, so this is where a half-done write would
    // show.
    EXPECT_EQ(store.getItem("score"), bytes("old"));

    // A full disk, played by a file size limit (which binds root too), in a child.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        std::error_code ec;
        std::uintmax_t largest = 0;
        // Finds the size of the largest file in the store's folder. With that as the limit,
        // existing files can still be rewritten in place but none can grow beyond it. SIGXFSZ is
        // ignored so that a write past the limit returns an error instead of ending the child.
        for (const auto& e : fs::directory_iterator(dir.path() / "user", ec))
            largest = std::max(largest, fs::file_size(e.path(), ec));
        const rlimit limit{static_cast<rlim_t>(largest), static_cast<rlim_t>(largest)};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(10);
        // The child inherits the count of 1 from the last case above, which would make its own
        // report the second.
        ErrorBarrier::resetCount();
        const bool written = store.write("score", Bytes(512 * 1024, 7));
        ::_exit(written ? 1 : ErrorBarrier::caughtCount() != 1 ? 2 : store.getItem("score") != bytes("old") ? 3 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: written, 2: not reported, 3: old value lost, 10: no limit";
}
