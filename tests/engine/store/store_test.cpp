/*
 * Checks a key-value store kept in a SQLite file, using real files, forked writers and raw SQLite
 * connections. Tests open a store on the fixture's path, disturb the file, its locks or its
 * permissions, then read back through another store and look at the captured log lines. Durability
 * tests end the writer with SIGKILL, so nothing can be flushed by a destructor. Parameterised
 * cases separate files that must be moved aside and replaced from files that must stay untouched
 * while keys run in memory. A last table-driven test checks which source wins when the data folder
 * is chosen.
 */
#include "engine/store/store.h"

#include "engine/store/data_dir.h"

#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sqlite3.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <csignal>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace vek::engine {
namespace {

namespace fs = std::filesystem;

// The temporary stream is destroyed at the end of the statement, so the bytes are flushed and the
// file closed before this returns. Truncation rewrites an existing file in place, so a connection
// that already has it open sees the new bytes.
void WriteBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A file that cannot be opened reads as an empty string, with no error raised.
std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Opening creates the file if it is absent, which lets damage cases build a database from nothing.
// A failed ASSERT here returns from this helper only; the calling test carries on.
void RunSql(const fs::path& file, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

/// Each test gets its own folder and a log it can assert on.
class StoreTest : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the six X characters in place, so the template has to be a writable
        // string, and the path is copied into dir_ only after the call.
        std::string path = (fs::temp_directory_path() / "vek-store-XXXXXX").string();
        ASSERT_NE(mkdtemp(path.data()), nullptr);
        dir_ = path;
        // Only the path is chosen here. The file does not exist until a test writes it or opens a
        // store, so damage cases start from an empty folder.
        file_ = dir_ / "keys.sqlite3";
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Calls may overlap to give several stores on one file, all writing to the same log. When the
    // result is used as a temporary, as in OpenStore()->Set(...), that store is destroyed at the
    // end of the statement.
    std::unique_ptr<KeyValueStore> OpenStore() { return KeyValueStore::Open(file_, log_); }

    fs::path dir_;
    fs::path file_;
    Log log_;
    // Must stay declared after log_: members are initialised in declaration order and destroyed in
    // reverse, so the log exists for as long as the capture refers to it.
    LogCapture capture_{log_};
};

TEST_F(StoreTest, AbsentKeysReadZeroAndSetOverwrites) {
    // None of the parent folders exist, so opening has to create the whole chain as well as the
    // file.
    file_ = dir_ / "not" / "yet" / "there" / "keys.sqlite3";
    auto store = OpenStore();
    EXPECT_FALSE(store->InMemory());
    EXPECT_TRUE(fs::is_regular_file(file_));

    EXPECT_EQ(store->Get("阶段"), 0);
    EXPECT_FALSE(store->Has("阶段"));

    store->Set("阶段", 0);
    EXPECT_TRUE(store->Has("阶段")) << "a stored 0 is not an absent key";
    EXPECT_EQ(store->Get("阶段"), 0);

    store->Set("阶段", 3);
    store->Set("阶段", 4);
    EXPECT_EQ(store->Get("阶段"), 4);
    EXPECT_EQ(capture_.Count(LogLevel::Error), 0);
}

TEST_F(StoreTest, DeleteRemovesOnlyThatKey) {
    auto store = OpenStore();
    store->Set("cd1", 1);
    store->Set("cd2", 2);
    store->Delete("cd1");
    // Deleting a key that was never set is not an error, which the zero error count below
    // confirms.
    store->Delete("never set");

    EXPECT_FALSE(store->Has("cd1"));
    EXPECT_EQ(store->Get("cd1"), 0);
    EXPECT_EQ(store->Get("cd2"), 2);
    EXPECT_EQ(capture_.Count(LogLevel::Error), 0);
}

TEST_F(StoreTest, EveryKeyIsItsOwnBytesAndSurvivesReopen) {
    // Values differ between entries, so a key confused with another would read back the wrong
    // number. For example, "nul" holds 8 and the eight-byte key (3 + 1 + 4) holds 9; if keys were
    // cut at the null byte, the later 9 would overwrite the 8. INT_MAX and INT_MIN cover both ends
    // of the value range.
    const std::vector<std::pair<std::string, int>> entries = {
        {"是否从主菜单开始", INT_MAX},
        {"阶段", INT_MIN},
        {"END", -1},
        {"end", 2},  // keys are case-sensitive
        {"cd1", 3},
        {"隐私条款", 4},
        {"x'); DROP TABLE kv;--", 5},
        {"' OR '1'='1", 6},
        {"", 7},
        {"nul", 8},
        {std::string("nul\0tail", 8), 9},  // bound with its length, not as a C string
        {"🎮 with spaces", 10},
    };
    {
        // The inner scope destroys the first store before the next one opens, so the values below
        // must come from the file.
        auto store = OpenStore();
        for (const auto& [key, value] : entries) store->Set(key, value);
    }
    auto store = OpenStore();
    for (const auto& [key, value] : entries) EXPECT_EQ(store->Get(key), value) << key;
    EXPECT_FALSE(store->Has("阶")) << "a byte prefix of a stored key is another key";
    // Four bytes, "nul" plus a null, fall between the stored three-byte and eight-byte keys and
    // must match neither.
    EXPECT_FALSE(store->Has(std::string("nul\0", 4)));

    // A default view has no data pointer; it still names the empty key.
    store->Set(std::string_view{}, 11);
    // The empty key held 7 from the table above, so 11 shows that the default view overwrote that
    // same entry.
    EXPECT_EQ(store->Get(""), 11);
    EXPECT_EQ(capture_.Count(LogLevel::Error), 0);
}

TEST_F(StoreTest, SetSurvivesTheWriterBeingKilledRightAfter) {
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        // The child opens its own store after the fork, because a SQLite connection must not be
        // carried across one.
        Log log;
        auto store = KeyValueStore::Open(file_, log);
        store->Set("cd1", 1);
        store->Set("阶段", 4);
        store->Set("阶段", 5);
        // SIGKILL cannot be caught, so no destructor or exit handler runs and only what Set
        // already handed to the system can survive. The _exit below is reached only if raise
        // fails, and it keeps the child from continuing into the test runner.
        raise(SIGKILL);
        _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child exited with status " << status;

    auto store = OpenStore();
    EXPECT_EQ(store->Get("cd1"), 1);
    EXPECT_EQ(store->Get("阶段"), 5);
    EXPECT_EQ(capture_.Count(LogLevel::Error), 0);
}

/// Runs `write` in a child process that reports each completed step on a pipe as one byte, and
/// SIGKILLs it once `steps` have been reported; returns how many were reported in all.
template <typename Write>
int KillAfter(int steps, Write write) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return -1;
    const pid_t child = fork();
    if (child == 0) {
        close(pipeFds[0]);
        // The step is reported after it returns, one byte per call. The odd (void)! discards the
        // result of a function whose unused result may draw a warning.
        write([&] { (void)!::write(pipeFds[1], "+", 1); });
        // Reached only if the writer returns by itself; the normal exit then fails the signal
        // check in the parent.
        _exit(0);
    }
    // The parent has to drop its copy of the write end. While any copy is open, the draining read
    // below would block instead of seeing end of file once the child is dead.
    close(pipeFds[1]);
    int reported = 0;
    char byte = 0;
    while (reported < steps && read(pipeFds[0], &byte, 1) == 1) ++reported;
    // Bytes already in the pipe outlive the child, so steps finished between the last counted
    // report and the signal are still picked up by the next loop. The result can therefore be
    // larger than `steps`.
    kill(child, SIGKILL);
    while (read(pipeFds[0], &byte, 1) == 1) ++reported;  // what it finished before the signal landed
    close(pipeFds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    // EXPECT is used because ASSERT needs a function returning void.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child exited with status " << status;
    return reported;
}

TEST_F(StoreTest, AWriterKilledMidWriteLosesNoCompletedWrite) {
    // Several rounds on one file, each killed at once after a few reports: the child is almost
    // always inside a commit then, at a point that varies from round to round.
    int written = 0;
    // The rounds ask for 5, 8, 11 and 14 reports before the kill.
    for (int round = 0; round < 4; ++round) {
        // Each round resumes at the first unreported key. That key may already be stored if the
        // signal landed between Set and its report; writing it again gives it the same value, so
        // the check below holds either way.
        const int first = written;
        written += KillAfter(5 + round * 3, [&](const auto& reportDone) {
            Log log;
            auto store = KeyValueStore::Open(file_, log);
            for (int i = first;; ++i) {
                store->Set("k" + std::to_string(i), i);
                reportDone();
            }
        });
        auto store = OpenStore();
        ASSERT_FALSE(store->InMemory());
        // Keys from earlier rounds are checked again too, since recovery from a later kill must
        // not lose them either.
        for (int i = 0; i < written; ++i) ASSERT_EQ(store->Get("k" + std::to_string(i)), i) << "round " << round;
        EXPECT_EQ(capture_.Count(LogLevel::Error), 0);
    }
}

TEST_F(StoreTest, AnUnfinishedWriteIsRolledBackOnOpenWithAMessage) {
    // The temporary store closes at the end of this statement, so the child inherits no open
    // connection.
    OpenStore()->Set("阶段", 2);
    // A writer stopped in a large transaction leaves the file changed and its journal behind.
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        sqlite3* db = nullptr;
        sqlite3_open(file_.c_str(), &db);
        // With a cache of one page, SQLite has to spill changed pages into the database file
        // before any commit, after saving the originals in the journal. With a roomy cache the
        // changes could stay in memory, and the kill would leave nothing to roll back. The update
        // to 5 makes a missed rollback visible, because the committed value is 2.
        sqlite3_exec(db, "PRAGMA cache_size=1; BEGIN; UPDATE kv SET value=5 WHERE key='阶段';", nullptr, nullptr,
                     nullptr);
        for (int i = 0; i < 2000; ++i)
            sqlite3_exec(db, ("INSERT INTO kv VALUES('half" + std::to_string(i) + "', 1)").c_str(), nullptr, nullptr,
                         nullptr);
        raise(SIGKILL);
        _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The += appends to the file name without a separator, giving keys.sqlite3-journal, and works
    // on a copy so that file_ keeps its value.
    const fs::path journal = fs::path(file_) += "-journal";
    // Proves that the child really was interrupted with a journal in place; without this the
    // checks below could pass with nothing to recover.
    ASSERT_GT(fs::file_size(journal), 0u);

    auto store = OpenStore();
    EXPECT_FALSE(store->InMemory());
    EXPECT_EQ(store->Get("阶段"), 2);
    EXPECT_FALSE(store->Has("half0"));
    EXPECT_FALSE(fs::exists(journal));
    EXPECT_TRUE(capture_.Contains(LogLevel::Warning, "was left in the middle of a write")) << capture_.Lines().size();
    EXPECT_EQ(capture_.Count(LogLevel::Error), 0);
}

TEST_F(StoreTest, StoresSharingAFileSeeEachOthersWrites) {
    auto game = OpenStore();
    auto launcher = OpenStore();
    game->Set("END", 1);
    EXPECT_EQ(game->Get("END"), 1);
    // The read above must not keep the file locked, or this write times out.
    launcher->Set("END", 2);
    // The first read through this store gave 1, so a value remembered from it would fail here; Get
    // has to look at the file again.
    EXPECT_EQ(game->Get("END"), 2);
    EXPECT_EQ(capture_.Count(LogLevel::Error), 0);
}

TEST_F(StoreTest, ObserverSeesEachSetOnceItIsOnDisk) {
    auto store = OpenStore();
    // Each call records what a separate connection reads at that moment.
    std::vector<std::tuple<std::string, int, int>> calls;
    // Opening a second store inside the callback shows whether the write is already committed: if
    // the observer ran before that, the third field would hold the old value. The separate log
    // keeps that store's messages out of capture_.
    store->SetObserver([&](std::string_view key, int value) {
        Log otherLog;
        calls.emplace_back(std::string(key), value, KeyValueStore::Open(file_, otherLog)->Get(key));
    });
    store->Set("END", 1);
    store->Set("END", 2);
    store->Delete("END");

    using Call = std::tuple<std::string, int, int>;
    // Two entries for two Sets: the Delete in between these checks is not reported to the
    // observer.
    EXPECT_EQ(calls, (std::vector<Call>{{"END", 1, 1}, {"END", 2, 2}}));

    store->SetObserver(nullptr);
    store->Set("END", 3);
    EXPECT_EQ(calls.size(), 2u);
}

TEST_F(StoreTest, FailureAfterOpenIsLoggedAndPlayGoesOn) {
    auto store = OpenStore();
    store->Set("阶段", 3);
    int observed = 0;
    // Installed after the first Set, so the counter covers only the failing Set and the one made
    // after the file is restored.
    store->SetObserver([&](std::string_view, int) { ++observed; });

    const std::string healthy = ReadBytes(file_);
    // The same length is kept and only the content becomes unreadable, under a store that is
    // already open.
    WriteBytes(file_, std::string(healthy.size(), 'x'));

    // A failed read looks like an absent key to the caller, 0 from Get and false from Has; the log
    // line naming the key is what tells them apart.
    EXPECT_EQ(store->Get("阶段"), 0);
    EXPECT_TRUE(capture_.Contains(LogLevel::Error, "阶段"));
    EXPECT_FALSE(store->Has("阶段"));
    store->Set("cd1", 1);
    EXPECT_TRUE(capture_.Contains(LogLevel::Error, "cd1"));
    EXPECT_EQ(observed, 0) << "a failed Set must not be reported as stored";
    store->Delete("隐私条款");
    EXPECT_TRUE(capture_.Contains(LogLevel::Error, "隐私条款"));

    // Once the file is readable again the same store works: failed calls left no statement stuck.
    WriteBytes(file_, healthy);
    EXPECT_EQ(store->Get("阶段"), 3);
    store->Set("cd1", 1);
    EXPECT_EQ(store->Get("cd1"), 1);
    EXPECT_EQ(observed, 1);
}

struct DamageCase {
    // Becomes the suffix of the generated test name, so it may hold only characters that are valid
    // there and must be unique within the suite.
    const char* name;
    // Runs on a path where nothing exists yet and has to create the file itself.
    std::function<void(const fs::path&)> damage;
    bool damaged;  ///< False: the file is usable as it is and must not be moved aside.
};

class DamagedFileTest : public StoreTest, public testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedFileTest, IsReportedKeptAsideAndReplacedByAWorkingStore) {
    GetParam().damage(file_);
    const bool wasFile = fs::is_regular_file(file_);
    // Taken before the store opens, because opening is expected to move these bytes to the aside
    // path.
    const std::string before = wasFile ? ReadBytes(file_) : "";
    const fs::path aside = file_.string() + ".damaged-1";

    auto store = OpenStore();
    ASSERT_FALSE(store->InMemory());
    if (GetParam().damaged) {
        EXPECT_TRUE(capture_.Contains(LogLevel::Error, file_.string()));
        ASSERT_TRUE(fs::exists(aside));
        if (wasFile)
            EXPECT_EQ(ReadBytes(aside), before);
        else
            EXPECT_TRUE(fs::is_directory(aside));
    } else {
        // SQLite treats a zero-length file as an empty database, so this case is set up in place
        // with no error and no copy.
        EXPECT_EQ(capture_.Count(LogLevel::Error), 0);
        EXPECT_FALSE(fs::exists(aside));
    }
    // FillStore writes a cd1 row, so its absence shows that the replacement starts empty instead
    // of salvaging keys from the damaged file.
    EXPECT_FALSE(store->Has("cd1"));
    store->Set("隐私条款", 1);
    store.reset();

    // Drops the expected error from the first open, so the count below judges only the second one:
    // the replacement must not be taken for damaged in its turn.
    capture_.Clear();
    EXPECT_EQ(OpenStore()->Get("隐私条款"), 1);
    EXPECT_EQ(capture_.Count(LogLevel::Error), 0);
}

/// A real store spanning several pages, written in one transaction to keep the test fast.
void FillStore(const fs::path& file) {
    Log log;
    // The temporary store creates the kv table and closes at once, leaving the file free for the
    // raw connection in RunSql. The query then adds cd1 to cd2000 with values 1 to 2000.
    KeyValueStore::Open(file, log);
    RunSql(file,
           "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
           "INSERT INTO kv SELECT 'cd' || i, i FROM n");
}

// The cases run from bytes that are no database at all to valid databases with the wrong content:
// another table, a missing value column, or the right columns with user_version left at SQLite's
// default of 0. Only the zero-length file is usable. The header case is 16 + 8176 = 8192 bytes
// long, so it is not rejected merely for being short.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedFileTest,
    testing::Values(
        DamageCase{"Garbage", [](const fs::path& f) { WriteBytes(f, std::string(5000, '\x9c')); }, true},
        DamageCase{
            "SqliteHeaderThenGarbage",
            [](const fs::path& f) { WriteBytes(f, std::string("SQLite format 3\0", 16) + std::string(8176, 'x')); },
            true},
        DamageCase{"TruncatedDatabase",
                   [](const fs::path& f) {
                       FillStore(f);
                       // The first half, header included, stays as it was, but the pages that the
                       // header counts are no longer all there.
                       fs::resize_file(f, fs::file_size(f) / 2);
                   },
                   true},
        DamageCase{"CorruptPageBehindAHealthyHeader",  // only a full page scan finds this one
                   [](const fs::path& f) {
                       FillStore(f);
                       // Opening with both in and out keeps the existing content; out alone would
                       // empty the file. Only the last 4096 bytes are overwritten, so the header
                       // and first pages still read normally.
                       std::fstream(f, std::ios::binary | std::ios::in | std::ios::out)
                           .seekp(static_cast<std::streamoff>(fs::file_size(f) - 4096))
                           .write(std::string(4096, '\xff').data(), 4096);
                   },
                   true},
        DamageCase{"ForeignDatabase",
                   [](const fs::path& f) { RunSql(f, "CREATE TABLE scores(name TEXT, points INT)"); }, true},
        DamageCase{"KeyTableWithoutValues",
                   [](const fs::path& f) { RunSql(f, "CREATE TABLE kv(key TEXT PRIMARY KEY); PRAGMA user_version=1"); },
                   true},
        DamageCase{"KeyTableWithoutOurVersion",
                   [](const fs::path& f) { RunSql(f, "CREATE TABLE kv(key TEXT PRIMARY KEY, value INTEGER)"); }, true},
        DamageCase{"ZeroLengthFile", [](const fs::path& f) { WriteBytes(f, ""); }, false}),
    [](const testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.name); });

TEST_F(StoreTest, EarlierDamagedCopyIsNeverReplaced) {
    WriteBytes(file_, "first damage");
    OpenStore();
    // Overwrites the working store that the previous open put in place, so this open finds new
    // damage while the .damaged-1 name is already taken.
    WriteBytes(file_, "second damage");
    OpenStore();

    EXPECT_EQ(ReadBytes(file_.string() + ".damaged-1"), "first damage");
    EXPECT_EQ(ReadBytes(file_.string() + ".damaged-2"), "second damage");
}

TEST_F(StoreTest, FileLockedElsewhereIsLeftAloneAndStoreRunsInMemory) {
    OpenStore()->Set("阶段", 2);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file_.c_str(), &other), SQLITE_OK);
    // Holds the exclusive lock until the connection closes, which keeps other connections from
    // reading or writing the file.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);

    auto store = OpenStore();
    EXPECT_TRUE(store->InMemory());
    EXPECT_TRUE(capture_.Contains(LogLevel::Error, file_.string()));
    // Closing rolls back the open transaction and releases the lock, so the file can be opened
    // normally again below.
    sqlite3_close(other);

    // A lock says nothing about the content, so the file must not be treated as damaged.
    EXPECT_FALSE(fs::exists(file_.string() + ".damaged-1"));
    capture_.Clear();
    EXPECT_EQ(OpenStore()->Get("阶段"), 2);
    EXPECT_EQ(capture_.Count(LogLevel::Error), 0);
}

/// While alive, the calling thread honours file permissions even as root: it drops the capabilities
/// that bypass them from its effective set (a no-op for other users) and takes them back after.
class HonourFilePermissions {
public:
    HonourFilePermissions() {
        if (syscall(SYS_capget, &header_, saved_) != 0) return;
        // Version 3 of the interface splits each set into two 32-bit words. Both capabilities
        // dropped here have numbers below 32, so only the first word changes. The permitted set is
        // left alone, which is what allows the destructor to raise them again.
        __user_cap_data_struct reduced[2] = {saved_[0], saved_[1]};
        reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        // Stays false if either call fails, and the destructor then has nothing to undo.
        restore_ = syscall(SYS_capset, &header_, reduced) == 0;
    }
    ~HonourFilePermissions() {
        if (restore_) syscall(SYS_capset, &header_, saved_);
    }
    // A copy would restore the capabilities when it was destroyed, while the original was still
    // meant to hold them down.
    HonourFilePermissions(const HonourFilePermissions&) = delete;
    HonourFilePermissions& operator=(const HonourFilePermissions&) = delete;

private:
    // The zero is the thread id, meaning the calling thread.
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2] = {};
    bool restore_ = false;
};

struct KeptFileCase {
    const char* name;
    fs::perms file, folder;  // permissions while the store runs
    bool replaceByDirectory;
    bool keysReadable;  ///< whether the store can start from the file's keys
};

class KeptFileTest : public StoreTest, public testing::WithParamInterface<KeptFileCase> {};

TEST_P(KeptFileTest, AHealthyFileThatMayNotBeUsedIsLeftAsItIsAndKeysRunInMemory) {
    const KeptFileCase& c = GetParam();
    OpenStore()->Set("阶段", 2);
    if (c.replaceByDirectory) {
        // The healthy file is moved away and a non-empty directory takes its name; the file inside
        // it shows afterwards whether the directory was left alone.
        fs::rename(file_, dir_ / "saved");
        fs::create_directory(file_);
        WriteBytes(file_ / "inside", "kept");
    }
    // Read before the permissions change, because the NoPermissionAtAll case would refuse an
    // ordinary user afterwards.
    const std::string before = c.replaceByDirectory ? "" : ReadBytes(file_);
    fs::permissions(file_, c.file);
    fs::permissions(dir_, c.folder);
    {
        HonourFilePermissions honour;
        capture_.Clear();
        // Declared after `honour`, so the store is destroyed before the capabilities return and
        // its closing work is also bound by the file permissions.
        auto store = OpenStore();
        EXPECT_EQ(store->Get("阶段"), c.keysReadable ? 2 : 0);
        store->Set("cd1", 1);  // in a read-only folder only the first write finds out
        EXPECT_TRUE(store->InMemory());
        EXPECT_EQ(store->Get("cd1"), 1) << "a write the file refused is kept for the session";
        // Asked again after the refused write: the move to memory must bring along the keys read
        // from the file, not only the new one.
        EXPECT_EQ(store->Get("阶段"), c.keysReadable ? 2 : 0);
        store->Delete("cd1");
        EXPECT_FALSE(store->Has("cd1"));
        EXPECT_TRUE(capture_.Contains(LogLevel::Error, file_.string()));
        EXPECT_TRUE(capture_.Contains(LogLevel::Error, "in memory"));
        EXPECT_FALSE(capture_.Contains(LogLevel::Error, "damaged"));
    }
    // Write access to the folder has to return before TearDown, which could not delete its entries
    // otherwise.
    fs::permissions(dir_, fs::perms::owner_all);
    fs::permissions(file_,
                    c.replaceByDirectory ? fs::perms::owner_all : fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_FALSE(fs::exists(file_.string() + ".damaged-1"));
    if (c.replaceByDirectory) {
        EXPECT_EQ(ReadBytes(file_ / "inside"), "kept");
        return;
    }
    // An exact byte match shows that neither the Set nor the Delete of cd1 reached the file.
    EXPECT_EQ(ReadBytes(file_), before);
    capture_.Clear();
    auto store = OpenStore();
    EXPECT_EQ(store->Get("阶段"), 2);
    EXPECT_FALSE(store->Has("cd1"));
    EXPECT_EQ(capture_.Count(LogLevel::Error), 0);
}

constexpr fs::perms kReadWrite = fs::perms::owner_read | fs::perms::owner_write;
constexpr fs::perms kFolder = fs::perms::owner_all;
// Without the write bit SQLite can still open the file by name but cannot create the journal it
// needs beside it, so reads work and the first write fails. The execute bit is what keeps names in
// the folder reachable.
constexpr fs::perms kReadOnlyFolder = fs::perms::owner_read | fs::perms::owner_exec;

INSTANTIATE_TEST_SUITE_P(Cases, KeptFileTest,
                         testing::Values(KeptFileCase{"NoPermissionAtAll", fs::perms::none, kFolder, false, false},
                                         KeptFileCase{"ReadOnlyFile", fs::perms::owner_read, kFolder, false, true},
                                         KeptFileCase{"ReadOnlyFolder", kReadWrite, kReadOnlyFolder, false, true},
                                         KeptFileCase{"DirectoryInTheWay", kFolder, kFolder, true, false}),
                         [](const testing::TestParamInfo<KeptFileCase>& info) { return std::string(info.param.name); });

TEST_F(StoreTest, UnusableLocationFallsBackToMemory) {
    // Both hold for root too, unlike folder permissions.
    WriteBytes(dir_ / "plain-file", "");
    const std::vector<fs::path> locations = {
        dir_ / "plain-file" / "keys.sqlite3",  // a file where the folder should be
        dir_ / std::string(300, 'k'),          // a name longer than the file system allows
    };
    for (const fs::path& location : locations) {
        // Clears the previous location's messages, so each one has to produce its own error.
        capture_.Clear();
        auto store = KeyValueStore::Open(location, log_);
        EXPECT_TRUE(store->InMemory());
        EXPECT_TRUE(capture_.Contains(LogLevel::Error, location.string()));
        EXPECT_FALSE(capture_.Contains(LogLevel::Error, "damaged")) << "nothing was there to be damaged";

        store->Set("cd1", 1);
        EXPECT_EQ(store->Get("cd1"), 1);
        store->Delete("cd1");
        EXPECT_FALSE(store->Has("cd1"));
    }
}

TEST(ResolveDataDirTest, FollowsPrecedence) {
    using Env = std::map<std::string, std::string>;
    struct Case {
        const char* name;
        std::optional<fs::path> flag;
        Env env;
        fs::path expected;
    };
    // Every variable is set, so a case using this map shows which source wins and not merely which
    // one is present.
    const Env all = {{"VEK_DATA_DIR", "/env/vek"}, {"XDG_DATA_HOME", "/xdg"}, {"HOME", "/home/p"}};
    // The flag and VEK_DATA_DIR are expected unchanged, while the shared locations get a
    // subfolder: /xdg becomes /xdg/vek and /home/p becomes /home/p/.local/share/vek. With nothing
    // set, the result is a relative path.
    const std::vector<Case> cases = {
        {"flag wins", fs::path("/flag"), all, "/flag"},
        {"empty flag is unset", fs::path(), all, "/env/vek"},
        {"env over user folder", std::nullopt, all, "/env/vek"},
        {"empty env is unset", std::nullopt, {{"VEK_DATA_DIR", ""}, {"XDG_DATA_HOME", "/xdg"}}, "/xdg/vek"},
        {"xdg over home", std::nullopt, {{"XDG_DATA_HOME", "/xdg"}, {"HOME", "/home/p"}}, "/xdg/vek"},
        {"relative xdg ignored",
         std::nullopt,
         {{"XDG_DATA_HOME", "rel"}, {"HOME", "/home/p"}},
         "/home/p/.local/share/vek"},
        {"empty xdg is unset", std::nullopt, {{"XDG_DATA_HOME", ""}, {"HOME", "/home/p"}}, "/home/p/.local/share/vek"},
        {"nothing set", std::nullopt, {}, "vek-data"},
    };
    for (const Case& c : cases) {
        // Stands in for getenv, with null for an unset name, so the real process environment is
        // neither read nor changed. The returned pointer refers to the string in the case's map,
        // which outlives the call.
        const auto env = [&](const char* name) -> const char* {
            auto it = c.env.find(name);
            return it == c.env.end() ? nullptr : it->second.c_str();
        };
        EXPECT_EQ(ResolveDataDir(c.flag, env), c.expected) << c.name;
    }
}

}  // namespace
}  // namespace vek::engine
