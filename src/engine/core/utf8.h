// UTF-8 well-formedness, as the Unicode standard defines it: authored text (content files, input
// scripts) is checked before it is used, and the event log escapes what is not well-formed.
//
// Contract: a well-formed sequence is in its shortest form, encodes no surrogate and nothing above
// U+10FFFF. Nothing allocates.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace vek::engine {

/// Length (1-4) of the well-formed sequence at the start of `text`, or 0 when `text` is empty or
/// its first byte starts none.
size_t Utf8SequenceLength(std::string_view text);

/// Where text stops being UTF-8.
struct Utf8Fault {
    int line = 1;            // 1-based, counted by '\n'
    int column = 1;          // 1-based, in bytes of the line (as the YAML parser counts)
    unsigned char byte = 0;  // the first byte that does not fit
};

/// The first place in `text` that is not well-formed UTF-8 (a stray continuation byte, a cut or
/// overlong sequence, a surrogate, a code point above U+10FFFF); nullopt for well-formed text.
std::optional<Utf8Fault> FindInvalidUtf8(std::string_view text);

}  // namespace vek::engine
