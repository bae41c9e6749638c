#include "engine/core/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace vek::engine {
namespace {

TEST(Utf8Check, AcceptsWellFormedTextOfEveryLength) {
    for (const char* text :
         {"", "plain ascii\n", "阶段5: 攻击", "\xc2\x80 \xdf\xbf \xef\xbb\xbf \xf0\x9f\x8e\xae \xf4\x8f\xbf\xbf"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(FindInvalidUtf8(text).has_value());
    }
}

TEST(Utf8Check, NamesTheLineColumnAndByteOfTheFirstFault) {
    struct Case {
        std::string text;
        int line, column;
        unsigned char byte;
    } cases[] = {
        {"ab\xff", 1, 3, 0xFF},
        {"a\n\nxy\x80z", 3, 3, 0x80},      // stray continuation byte
        {"键\xe9t", 1, 4, 0xE9},           // columns count bytes, as the YAML parser does
        {"\xc0\xaf", 1, 1, 0xC0},          // overlong '/'
        {"\xe0\x80\xaf", 1, 1, 0xE0},      // overlong
        {"\xed\xa0\x80", 1, 1, 0xED},      // surrogate
        {"\xf4\x90\x80\x80", 1, 1, 0xF4},  // above U+10FFFF
        {"\xf5\x80\x80\x80", 1, 1, 0xF5},
        {"ok \xe4\xb8", 1, 4, 0xE4},  // cut at the end
        {"\xe4\xb8x", 1, 1, 0xE4},    // cut by a plain byte
        {std::string("a\0\xfe", 3), 1, 3, 0xFE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto fault = FindInvalidUtf8(c.text);
        ASSERT_TRUE(fault.has_value());
        EXPECT_EQ(fault->line, c.line);
        EXPECT_EQ(fault->column, c.column);
        EXPECT_EQ(fault->byte, c.byte);
    }
}

}  // namespace
}  // namespace vek::engine
