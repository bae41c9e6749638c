/*
 * Plays parsed scripts into a bare world through ScriptInputSource and checks what arrives in
 * which frame. Keys are read back from the world's input state by a component, while stick, button
 * and click events go to a ScriptTarget that writes them down. RunFrames steps the world until
 * something quits or the frame budget is spent, and the quit event it leaves in the event stream
 * names the reason. Frames count from 0, so a run that ends in frame n has stepped n + 1 frames.
 */
#include "app/script_input.h"
#include "app/frame_runner.h"

#include "engine/core/world.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vek::app {
namespace {

using engine::Key;

/// Records what reached the target, with the frame it arrived in.
class RecordingTarget final : public ScriptTarget {
public:
    // Keeps a reference, so the world must outlive the target.
    explicit RecordingTarget(engine::World& world) : world_(world) {}
    void SetStick(float x, float y) override { Record("stick " + std::to_string(x) + " " + std::to_string(y)); }
    void Button(ScriptButton button, bool down) override {
        Record(std::string("button ") + ScriptButtonName(button) + (down ? " down" : " up"));
    }
    void Click(std::string_view operation) override { Record("click " + std::string(operation)); }
    std::vector<std::string> calls;

private:
    // Puts the current frame in front of the call, so one string comparison checks both the timing
    // and the order.
    void Record(const std::string& what) {
        calls.push_back(std::to_string(world_.GetTime().FrameCount()) + ": " + what);
    }
    engine::World& world_;
};

// Owns the world, the target and the source of one run. The target is declared after the world
// because its initializer binds to it, and source_ is a member because the world gets only a raw
// pointer and tests still ask the source after Run returns.
class ScriptInputTest : public testing::Test {
protected:
    /// Drives the world with `text`; returns the frames stepped.
    int64_t Run(const char* text, int64_t frames) {
        InputScriptResult parsed = ParseInputScript(text, "test");
        // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(parsed.Ok());
        source_ = std::make_unique<ScriptInputSource>(std::move(parsed.script), target_);
        world_.SetInputSource(source_.get());
        return RunFrames(world_, frames, 1.0 / 60.0);
    }
    engine::World world_;
    RecordingTarget target_{world_};
    std::unique_ptr<ScriptInputSource> source_;
};

TEST_F(ScriptInputTest, KeysAreHeldFromTheirDownFrameUntilTheirUpFrame) {
    std::vector<std::string> seen;
    // Notes the state of J as a component sees it during Update, in a fixed order: down, held, up.
    class Probe final : public engine::Component {
    public:
        explicit Probe(std::vector<std::string>& seen) : seen_(seen) {}
        void Update() override {
            const engine::InputState& in = GetWorld().Input();
            const auto f = std::to_string(GetWorld().GetTime().FrameCount());
            if (in.Down(Key::J)) seen_.push_back(f + " down");
            if (in.Held(Key::J)) seen_.push_back(f + " held");
            if (in.Up(Key::J)) seen_.push_back(f + " up");
        }
        std::vector<std::string>& seen_;
    };
    world_.CreateObject("probe").AddComponent<Probe>(seen);
    // Written out of order: events still apply by frame.
    Run("3 key J up\n1 key J down\n", 5);
    // In its down frame the key is both down and held; in its up frame it is up and no longer
    // held. Frames 0 and 4 add nothing.
    EXPECT_EQ(seen, (std::vector<std::string>{"1 down", "1 held", "2 held", "3 up"}));
}

TEST_F(ScriptInputTest, OnScreenEventsReachTheTargetInTheirFrameInFileOrder) {
    Run("2 click Pause\n0 stick 1 -0.5\n2 button attack down\n2 stick 0 0\n4 button qte up\n", 6);
    // std::to_string writes floats with six decimals, hence 1.000000. The three events of frame 2
    // arrive in the order of their lines.
    EXPECT_EQ(target_.calls,
              (std::vector<std::string>{"0: stick 1.000000 -0.500000", "2: click Pause", "2: button attack down",
                                        "2: stick 0.000000 0.000000", "4: button qte up"}));
    EXPECT_TRUE(source_->Finished());
}

TEST_F(ScriptInputTest, QuitEndsTheRunAfterItsFrameWithAQuitEvent) {
    std::vector<std::string> events;
    world_.Events().AddListener([&](const std::string& line) { events.push_back(line); });
    // Frame 4 is still played to its end, which makes frames 0 to 4, five in all. The click of
    // frame 9 is never reached.
    EXPECT_EQ(Run("4 quit\n9 click Never\n", 100), 5);
    EXPECT_TRUE(target_.calls.empty());
    ASSERT_EQ(events.size(), 1u);
    // rfind with position 0 matches only at the start of the string, so this is a prefix test.
    EXPECT_EQ(events[0].rfind(R"({"f":4,)", 0), 0u) << events[0];
    EXPECT_NE(events[0].find(R"("ev":"quit","reason":"quit"})"), std::string::npos) << events[0];
}

TEST_F(ScriptInputTest, TheQuitEventNamesTheReasonTheGameGave) {
    std::vector<std::string> events;
    world_.Events().AddListener([&](const std::string& line) { events.push_back(line); });
    // The game quits in frame 2, ahead of the script's quit in frame 4, so three frames run and
    // the one quit event carries the game's reason.
    world_.AddFrameHook(engine::FramePhase::Trees, [this] {
        if (world_.GetTime().FrameCount() == 2) world_.Quit("menu");
    });
    EXPECT_EQ(Run("4 quit\n", 100), 3);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_NE(events[0].find(R"("ev":"quit","reason":"menu"})"), std::string::npos) << events[0];
}

TEST_F(ScriptInputTest, ARunWithoutQuitStopsAtItsFrameBudget) {
    std::vector<std::string> events;
    world_.Events().AddListener([&](const std::string& line) { events.push_back(line); });
    EXPECT_EQ(Run("", 3), 3);
    // The third frame stepped has number 2.
    EXPECT_EQ(world_.GetTime().FrameCount(), 2);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_NE(events[0].find(R"("ev":"quit","reason":"frames"})"), std::string::npos) << events[0];
    // A budget of 0 steps no frame at all.
    EXPECT_EQ(RunFrames(world_, 0, 1.0 / 60.0), 0);
}

// AttachLogEvents joins the log to the event stream. The message arrives with its placeholder
// already filled in and the level written as a word.
TEST(FrameRunner, LogMessagesBecomeLogEvents) {
    engine::World world;
    std::vector<std::string> events;
    world.Events().AddListener([&](const std::string& line) { events.push_back(line); });
    AttachLogEvents(world);
    world.GetLog().Warn("no interface button bound to '{}'", "Pause");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_NE(events[0].find(R"("ev":"log","level":"warning","msg":"no interface button bound to 'Pause'")"),
              std::string::npos)
        << events[0];
}

}  // namespace
}  // namespace vek::app
