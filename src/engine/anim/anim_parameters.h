// Named float parameters of one actor's animation graph.
//
// Contract:
// - Names are resolved to ids once (`GetOrAdd`, `Find`); an id stays valid for the table's
//   lifetime. Reading and writing by id never allocates.
// - A new parameter starts at 0.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vek::engine {

struct AnimParameterId {
    int index = -1;
    friend bool operator==(AnimParameterId, AnimParameterId) = default;
};

class AnimParameters {
public:
    /// The id of `name`, adding the parameter (value 0) when absent.
    AnimParameterId GetOrAdd(std::string_view name);
    /// The id of `name`, or nothing when the table has no such parameter.
    std::optional<AnimParameterId> Find(std::string_view name) const;

    float Get(AnimParameterId id) const;
    void Set(AnimParameterId id, float value);
    const std::string& Name(AnimParameterId id) const;
    int Count() const { return static_cast<int>(values_.size()); }

private:
    /// True for an id of this table; an id from elsewhere is a programming error (asserts).
    bool Valid(AnimParameterId id) const;

    std::vector<std::string> names_;
    std::vector<float> values_;
};

}  // namespace vek::engine
