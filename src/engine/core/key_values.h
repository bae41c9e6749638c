// Integer keys as a store offers them to the game (engine/core/prefs.h routes the game to one).
#pragma once

#include <string_view>

namespace vek::engine {

/// What a store offers the game: integer keys, absent reading 0.
class KeyValues {
public:
    virtual ~KeyValues() = default;
    virtual int Get(std::string_view key) const = 0;
    virtual bool Has(std::string_view key) const = 0;
    virtual void Set(std::string_view key, int value) = 0;
};

}  // namespace vek::engine
