// UTF-8 well-formedness, as the Unicode standard defines it.
//
// Contract: a well-formed sequence is in its shortest form, encodes no surrogate and nothing above
// U+10FFFF. Nothing allocates.
#pragma once

#include <cstddef>
#include <string_view>

namespace vek::engine {

/// Length (1-4) of the well-formed sequence at the start of `text`, or 0 when `text` is empty or
/// its first byte starts none.
size_t Utf8SequenceLength(std::string_view text);

}  // namespace vek::engine
