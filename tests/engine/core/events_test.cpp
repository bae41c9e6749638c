#include "engine/core/core.h"

#include <gtest/gtest.h>

#include <sstream>

namespace vek::engine {
namespace {

TEST(EventLogTest, WritesOneJsonObjectPerLineWithFrameAndTime) {
    World world;
    std::ostringstream out;
    world.Events().SetStream(&out);
    world.Step(0.5);
    world.Events().Emit("intent", {{"actor", "玩家"}, {"field", "attackA"}, {"value", true}});
    world.Events().Emit("log", {{"level", "warning"}, {"msg", "a \"quoted\"\\path\n\x01"}, {"n", 3}, {"x", 0.25}});
    EXPECT_EQ(out.str(),
              "{\"f\":0,\"t\":0.3333333333333333,\"ev\":\"intent\",\"actor\":\"玩家\",\"field\":\"attackA\",\"value\":true}\n"
              "{\"f\":0,\"t\":0.3333333333333333,\"ev\":\"log\",\"level\":\"warning\",\"msg\":\"a \\\"quoted\\\"\\\\path\\n\\u0001\","
              "\"n\":3,\"x\":0.25}\n");
}

TEST(EventLogTest, DisabledWithoutStreamOrListener) {
    World world;
    EXPECT_FALSE(world.Events().Enabled());
    int heard = 0;
    int id = world.Events().AddListener([&](const std::string&) { ++heard; });
    world.Events().Emit("quit");
    world.Events().RemoveListener(id);
    world.Events().Emit("quit");
    EXPECT_EQ(heard, 1);
}

}  // namespace
}  // namespace vek::engine
