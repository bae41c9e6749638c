/*
 * Stores names and values in two parallel vectors, an id being the shared index. Entries are only
 * appended, so an index keeps its meaning; names are found by linear search.
 */
#include "engine/anim/anim_parameters.h"

#include "engine/core/assert.h"

namespace vek::engine {

AnimParameterId AnimParameters::GetOrAdd(std::string_view name) {
    if (auto id = Find(name)) return *id;
    names_.emplace_back(name);
    values_.push_back(0.0f);
    return {static_cast<int>(values_.size()) - 1};
}

std::optional<AnimParameterId> AnimParameters::Find(std::string_view name) const {
    for (size_t i = 0; i < names_.size(); ++i)
        if (names_[i] == name) return AnimParameterId{static_cast<int>(i)};
    return std::nullopt;
}

// Get, Set and Name pass through here, so a default id (-1) gives 0, no write or an empty name
// wherever the assert lets execution go on.
bool AnimParameters::Valid(AnimParameterId id) const {
    if (id.index >= 0 && id.index < Count()) return true;
    VEK_ASSERT(false, "animation parameter id out of range");
    return false;
}

float AnimParameters::Get(AnimParameterId id) const {
    return Valid(id) ? values_[static_cast<size_t>(id.index)] : 0.0f;
}

void AnimParameters::Set(AnimParameterId id, float value) {
    if (Valid(id)) values_[static_cast<size_t>(id.index)] = value;
}

const std::string& AnimParameters::Name(AnimParameterId id) const {
    static const std::string kNone;
    return Valid(id) ? names_[static_cast<size_t>(id.index)] : kNone;
}

}  // namespace vek::engine
