// Persistent integer key-value store (SQLite).
//
// Contract:
// - Keys are UTF-8 strings compared byte for byte; values are 32-bit ints. An absent key reads 0.
// - Set is durable when it returns: it commits with a rollback journal and synchronous=FULL, so
//   another process reads the value even if this one is killed right after the call.
// - Open always returns a working store and never throws. Only a damaged file (it fails the
//   integrity check, or is not a database, or not a key store) is logged as an error, renamed to
//   "<file>.damaged-<n>" (never replacing an earlier one) and replaced by a fresh store.
// - A file the program may not use as it is (no permission to read or write it, another owner, a
//   directory in its place, a read-only folder, a lock held by another process) is no damage: it is
//   left as it is, the error is logged, and the store runs on keys in memory for this session,
//   starting from the file's keys when they can be read. So does a store where no file can be
//   created. A write that fails later for any reason but damage (a full disk, a folder that turned
//   read-only) moves the store to memory the same way, that write included.
// - Any other SQLite failure after open is logged as an error naming the key; Get then reads 0,
//   Has reads false, and a failed Set does not call the observer.
// - Not thread-safe: the game uses it from one thread.
#pragma once

#include "engine/core/key_values.h"
#include "engine/core/log.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace vek::engine {

class KeyValueStore final : public KeyValues {
public:
    using Observer = std::function<void(std::string_view key, int value)>;

    /// Opens or creates the store at `file`, creating missing parent folders. Never null; `log`
    /// must outlive the store.
    static std::unique_ptr<KeyValueStore> Open(const std::filesystem::path& file, Log& log);

    ~KeyValueStore() override;
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    int Get(std::string_view key) const override;
    bool Has(std::string_view key) const override;
    void Set(std::string_view key, int value) override;
    void Delete(std::string_view key);

    /// Called after each Set that has been committed durably. Pass nullptr to remove.
    void SetObserver(Observer observer) { observer_ = std::move(observer); }

    /// True when no file could be used and keys live only until the store is destroyed.
    bool InMemory() const { return inMemory_; }

private:
    class Connection;

    KeyValueStore(std::unique_ptr<Connection> connection, bool inMemory, std::string file, Log& log);

    /// Sets `key` to `value`, or deletes it when there is none; false (after logging) on failure.
    bool Write(std::string_view key, std::optional<int> value);
    /// Marks the store as in memory, copies the keys of `file` into the (fresh, in-memory)
    /// connection and logs `why`.
    void RunInMemoryFrom(const Connection& file, std::string_view why);

    /// The stored value, or nullopt when absent or unreadable (the failure is logged).
    std::optional<int> Lookup(std::string_view key) const;
    void ReportFailure(std::string_view action, std::string_view key) const;

    std::unique_ptr<Connection> connection_;
    bool inMemory_;
    std::string file_;
    Log& log_;
    Observer observer_;
};

}  // namespace vek::engine
