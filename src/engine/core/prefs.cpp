/*
 * Reads and writes integer keys through the attached store when there is one, and otherwise
 * through a map in memory.
 */
#include "engine/core/prefs.h"

#include "engine/core/events.h"

namespace vek::engine {

int Prefs::GetInt(std::string_view key) const {
    if (attached_) return attached_->Get(key);
    const auto found = memory_.find(key);
    return found == memory_.end() ? 0 : found->second;
}

bool Prefs::HasKey(std::string_view key) const {
    if (attached_) return attached_->Has(key);
    return memory_.find(key) != memory_.end();
}

void Prefs::SetInt(std::string_view key, int value) {
    if (attached_) {
        attached_->Set(key, value);
        return;
    }
    memory_.insert_or_assign(std::string(key), value);
    // Reached only on the in-memory path; with a store attached, SetInt has already returned.
    world_.Events().Emit("store", {{"key", key}, {"value", value}});
}

}  // namespace vek::engine
