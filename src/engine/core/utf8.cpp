/*
 * Classifies each lead byte to learn how long its sequence must be and which second bytes it
 * permits, then scans a whole text by stepping ahead by that length, so the first zero length
 * marks the fault to report.
 */
#include "engine/core/utf8.h"

namespace vek::engine {

size_t Utf8SequenceLength(std::string_view text) {
    if (text.empty()) return 0;
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) return 1;
    size_t length = 0;
    unsigned char low = 0x80, high = 0xbf;  // the range of the second byte
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        if (lead == 0xe0) low = 0xa0;   // no overlong forms
        if (lead == 0xed) high = 0x9f;  // no surrogates
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        if (lead == 0xf0) low = 0x90;   // no overlong forms
        if (lead == 0xf4) high = 0x8f;  // nothing above U+10FFFF
    } else {
        return 0;
    }
    // The size test comes first, so a cut sequence is refused before byte(1) is read. E0 80 80
    // fails here because E0 raises low to A0.
    if (text.size() < length || byte(1) < low || byte(1) > high) return 0;
    for (size_t i = 2; i < length; ++i)
        if (byte(i) < 0x80 || byte(i) > 0xbf) return 0;
    return length;
}

}  // namespace vek::engine

namespace vek::engine {

std::optional<Utf8Fault> FindInvalidUtf8(std::string_view text) {
    Utf8Fault position;
    while (!text.empty()) {
        const size_t length = Utf8SequenceLength(text);
        if (length == 0) {
            position.byte = static_cast<unsigned char>(text.front());
            return position;
        }
        if (text.front() == '\n') {
            ++position.line;
            position.column = 1;
        } else {
            // Columns advance by bytes: a two-byte character at the start of a line puts the next
            // one at column 3.
            position.column += static_cast<int>(length);
        }
        text.remove_prefix(length);
    }
    return std::nullopt;
}

}  // namespace vek::engine
