/*
 * Converts between keys and their names with a single table indexed by the numeric value of Key.
 */
#include "engine/core/input_state.h"

#include <cctype>

namespace vek::engine {

namespace {
// The order must follow Key: "0" comes after "Z" at index 26, the value of Num0.
constexpr const char* kNames[] = {
    "A",   "B",         "C",  "D",    "E",    "F",     "G",  "H",  "I",  "J",  "K",      "L",     "M",
    "N",   "O",         "P",  "Q",    "R",    "S",     "T",  "U",  "V",  "W",  "X",      "Y",     "Z",
    "0",   "1",         "2",  "3",    "4",    "5",     "6",  "7",  "8",  "9",  "Escape", "Space", "Return",
    "Tab", "Backspace", "Up", "Down", "Left", "Right", "F1", "F2", "F3", "F4", "F5",
};
// Stops the build when a name is missing or extra, but cannot notice two swapped names.
static_assert(std::size(kNames) == static_cast<size_t>(Key::Count));

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    // Equal lengths make every index valid in both views and keep "F" from matching "F1".
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}
}  // namespace

std::optional<Key> KeyFromName(std::string_view name) {
    for (size_t i = 0; i < std::size(kNames); ++i)
        if (EqualsIgnoreCase(name, kNames[i])) return static_cast<Key>(i);
    return std::nullopt;
}

const char* KeyName(Key key) {
    size_t i = static_cast<size_t>(key);
    // Key::Count and anything above it yield "?" instead of reading past the table.
    return i < std::size(kNames) ? kNames[i] : "?";
}

}  // namespace vek::engine
