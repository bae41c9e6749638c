// A generic object pool: hands out kept items before it creates new ones.
//
// Contract:
// - `Get` takes the most recently released kept item, or a new one from `create` when the pool
//   keeps none; then `onGet` runs on it.
// - `Release` runs `onRelease`, then keeps the item while fewer than `maxSize` are kept, and
//   otherwise hands it to `onDestroy`. With `collectionCheck` on, releasing an item the pool
//   already keeps is rejected: nothing runs, the pool stays as it was, the log gets an error naming
//   the pool, and false is returned.
// - `Clear` hands every kept item to `onDestroy`. The destructor runs no callback: whatever the
//   items are, they stay where they are (a pool of scene objects dropped with its world, or
//   forgotten on purpose, leaves the objects to their owner). Items handed out are the caller's.
// - The kept list reserves `defaultCapacity` entries at once, so a pool used within that many
//   kept items never allocates after construction.
#pragma once

#include "engine/core/log.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace vek::engine {

struct PoolSettings {
    bool collectionCheck = true;
    size_t defaultCapacity = 10;  // entries reserved for kept items
    size_t maxSize = 10000;       // the most kept (inactive) items
};

template <typename T>
class ObjectPool {
public:
    struct Callbacks {
        std::function<T()> create;
        std::function<void(T&)> onGet;
        std::function<void(T&)> onRelease;
        std::function<void(T&)> onDestroy;
    };

    /// `name` and `log` serve the error of a rejected release; `log` may be null (no message).
    ObjectPool(std::string name, Callbacks callbacks, PoolSettings settings, Log* log = nullptr)
        : name_(std::move(name)), callbacks_(std::move(callbacks)), settings_(settings), log_(log) {
        kept_.reserve(settings_.defaultCapacity);
    }
    ~ObjectPool() = default;
    ObjectPool(const ObjectPool&) = delete;
    ObjectPool& operator=(const ObjectPool&) = delete;

    T Get() {
        T item;
        if (kept_.empty()) {
            item = callbacks_.create();
            ++countAll_;
        } else {
            item = std::move(kept_.back());
            kept_.pop_back();
        }
        if (callbacks_.onGet) callbacks_.onGet(item);
        return item;
    }

    /// False when the double-release check rejected the item.
    bool Release(T item) {
        if (settings_.collectionCheck && std::find(kept_.begin(), kept_.end(), item) != kept_.end()) {
            if (log_) log_->Error("pool '{}': an object released is already kept by the pool", name_);
            return false;
        }
        if (callbacks_.onRelease) callbacks_.onRelease(item);
        if (kept_.size() < settings_.maxSize) {
            kept_.push_back(std::move(item));
        } else {
            --countAll_;
            if (callbacks_.onDestroy) callbacks_.onDestroy(item);
        }
        return true;
    }

    void Clear() {
        for (T& item : kept_)
            if (callbacks_.onDestroy) callbacks_.onDestroy(item);
        countAll_ -= kept_.size();
        kept_.clear();
    }

    const std::string& Name() const { return name_; }
    /// Items kept (inactive), ready for Get.
    size_t CountInactive() const { return kept_.size(); }
    /// Items created and not destroyed: kept plus handed out.
    size_t CountAll() const { return countAll_; }
    size_t CountActive() const { return countAll_ - kept_.size(); }

private:
    std::string name_;
    Callbacks callbacks_;
    PoolSettings settings_;
    Log* log_;
    std::vector<T> kept_;
    size_t countAll_ = 0;
};

}  // namespace vek::engine
