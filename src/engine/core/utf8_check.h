// Checking that authored text (content files, input scripts) is UTF-8 before it is used.
#pragma once

#include <optional>
#include <string_view>

namespace vek::engine {

/// Where text stops being UTF-8.
struct Utf8Fault {
    int line = 1;             // 1-based, counted by '\n'
    int column = 1;           // 1-based, in bytes of the line (as the YAML parser counts)
    unsigned char byte = 0;   // the first byte that does not fit
};

/// The first place in `text` that is not well-formed UTF-8 (a stray continuation byte, a cut or
/// overlong sequence, a surrogate, a code point above U+10FFFF); nullopt for well-formed text.
std::optional<Utf8Fault> FindInvalidUtf8(std::string_view text);

}  // namespace vek::engine
