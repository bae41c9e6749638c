/*
 * Scans text by index, measuring one sequence at a time and keeping line and column in step, and
 * stops at the first position where no well-formed sequence starts.
 */
#include "engine/core/utf8_check.h"

namespace vek::engine {

namespace {

// Drops the six payload bits and compares the marker: A9 leaves 80 and passes, C3 leaves C0 and
// fails.
bool Continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

/// The length of the well-formed sequence starting at `i`, or 0 when it is not one.
size_t SequenceLength(std::string_view text, size_t i) {
    const auto at = [&](size_t k) { return static_cast<unsigned char>(text[i + k]); };
    const unsigned char lead = at(0);
    if (lead < 0x80) return 1;
    size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
    // C0 and C1 could only begin overlong forms of ASCII, and 80 to BF are continuation bytes, so
    // all of these end in the final branch.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;   // overlong
        if (lead == 0xED) high = 0x9F;  // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;   // overlong
        if (lead == 0xF4) high = 0x8F;  // above U+10FFFF
    } else {
        return 0;
    }
    // The length test guards the at(1) reads against running past the end.
    if (i + length > text.size() || at(1) < low || at(1) > high) return 0;
    for (size_t k = 2; k < length; ++k)
        if (!Continuation(at(k))) return 0;
    return length;
}

}  // namespace

std::optional<Utf8Fault> FindInvalidUtf8(std::string_view text) {
    Utf8Fault position;
    size_t i = 0;
    while (i < text.size()) {
        const size_t length = SequenceLength(text, i);
        if (length == 0) {
            position.byte = static_cast<unsigned char>(text[i]);
            return position;
        }
        if (text[i] == '\n') {
            ++position.line;
            position.column = 1;
        } else {
            position.column += static_cast<int>(length);
        }
        i += length;
    }
    return std::nullopt;
}

}  // namespace vek::engine
