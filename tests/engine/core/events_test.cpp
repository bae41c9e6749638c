/*
 * Pins the exact text of the JSON event lines a World writes. Emit puts the frame index, game time
 * and event name in front of the caller's fields, and the tests compare the resulting line as a
 * string, so field order and number format are part of the contract. Strings are also checked
 * directly through AppendJsonString.
 */
#include "engine/core/core.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <utility>

namespace vek::engine {
namespace {

TEST(EventLogTest, WritesOneJsonObjectPerLineWithFrameAndTime) {
    World world;
    std::ostringstream out;
    world.Events().SetStream(&out);
    // Half a second goes in, but the expected t is 1/3, so a long step is not counted in full.
    world.Step(0.5);
    world.Events().Emit("intent", {{"actor", "玩家"}, {"field", "attackA"}, {"value", true}});
    world.Events().Emit("log", {{"level", "warning"}, {"msg", "a \"quoted\"\\path\n\x01"}, {"n", 3}, {"x", 0.25}});
    EXPECT_EQ(
        out.str(),
        "{\"f\":0,\"t\":0.3333333333333333,\"ev\":\"intent\",\"actor\":\"玩家\",\"field\":\"attackA\",\"value\":true}\n"
        "{\"f\":0,\"t\":0.3333333333333333,\"ev\":\"log\",\"level\":\"warning\",\"msg\":\"a "
        "\\\"quoted\\\"\\\\path\\n\\u0001\","
        "\"n\":3,\"x\":0.25}\n");
}

TEST(EventLogTest, BytesThatAreNotUtf8BecomeReplacementCharactersAndUtf8PassesThrough) {
    const std::pair<std::string, std::string> cases[] = {
        {"ok \u00e9\u73a9\U0001f3ae", "ok \u00e9\u73a9\U0001f3ae"},  // 2, 3 and 4 bytes pass through
        {"\xff", "\\ufffd"},
        {"a\xc3", "a\\ufffd"},                                 // cut short at the end
        {"\xc3(", "\\ufffd("},                                 // a lead byte without its continuation
        {"\x80\xbf", "\\ufffd\\ufffd"},                        // continuation bytes alone
        {"\xc0\xaf", "\\ufffd\\ufffd"},                        // overlong '/'
        {"\xe0\x80\xaf", "\\ufffd\\ufffd\\ufffd"},             // overlong, three bytes
        {"\xed\xa0\x80", "\\ufffd\\ufffd\\ufffd"},             // a surrogate
        {"\xf4\x90\x80\x80", "\\ufffd\\ufffd\\ufffd\\ufffd"},  // above U+10FFFF
        {"\xe7\x8e\"", "\\ufffd\\ufffd\\\""},                  // a cut sequence does not swallow the quote
        {std::string("\0", 1), "\\u0000"},
    };
    for (const auto& [text, escaped] : cases) {
        std::string out;
        AppendJsonString(out, text);
        EXPECT_EQ(out, "\"" + escaped + "\"") << escaped;
    }
}

TEST(EventLogTest, NumbersJsonCannotHoldAreNull) {
    World world;
    std::ostringstream out;
    world.Events().SetStream(&out);
    // 1e308 is still finite, so it must print as a number beside the three nulls. No step has run
    // yet, hence frame -1.
    world.Events().Emit("x", {{"nan", std::nan("")}, {"inf", HUGE_VALF}, {"ninf", -HUGE_VAL}, {"max", 1e308}});
    EXPECT_EQ(out.str(), "{\"f\":-1,\"t\":0,\"ev\":\"x\",\"nan\":null,\"inf\":null,\"ninf\":null,\"max\":1e+308}\n");
}

TEST(EventLogTest, DisabledWithoutStreamOrListener) {
    World world;
    EXPECT_FALSE(world.Events().Enabled());
    int heard = 0;
    // A listener alone is enough for Emit to deliver, without a stream.
    int id = world.Events().AddListener([&](const std::string&) { ++heard; });
    world.Events().Emit("quit");
    world.Events().RemoveListener(id);
    world.Events().Emit("quit");
    EXPECT_EQ(heard, 1);
}

}  // namespace
}  // namespace vek::engine
