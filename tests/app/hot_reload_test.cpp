// Hot reload of the shipped game's content, driven through the entry point F5 calls, on a copy of
// the content: a changed skill is used from its next start, a running one finishes as it began,
// and a bad change is refused with the running content left as it was.
#include "app/hot_reload.h"
#include "app/game_session.h"

#include "engine/core/world.h"
#include "game/actor/input_manager.h"
#include "game/animation/animation_manager.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace vek::app {
namespace {

namespace fs = std::filesystem;

constexpr double kFrame = 1.0 / 60.0;
constexpr const char* kSkill = "skills/player/A1.yaml";

class HotReloadTest : public testing::Test {
protected:
    void SetUp() override {
        // ctest runs the cases at once: each has its own copy.
        dir_ = TestScratchDir("vek_hot_reload");
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        fs::copy(VEK_CONTENT_DIR, dir_ / "content", fs::copy_options::recursive);
        original_ = Read(kSkill);
        session_ = std::make_unique<GameSession>(GameSession::Settings{dir_ / "content", dir_ / "data", 0, {}});
        std::ostringstream err;
        ASSERT_TRUE(session_->Start(err)) << err.str();
        World().Step(kFrame);
        game::InputManager* input = World().FindObjectOfType<game::InputManager>();
        ASSERT_NE(input, nullptr);
        player_ = input->GetObject().GetComponent<game::AnimationManager>();
        ASSERT_NE(player_, nullptr);
        ASSERT_NE(player_->pd.Get(), nullptr);
    }
    void TearDown() override {
        session_.reset();
        fs::remove_all(dir_);
    }

    engine::World& World() { return session_->GetWorld(); }
    HotReload& Reload() { return *session_->ContentReload(); }
    std::string Read(const std::string& file) {
        std::ifstream in(dir_ / "content" / file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    void Write(const std::string& file, const std::string& text) {
        std::ofstream(dir_ / "content" / file, std::ios::binary | std::ios::trunc) << text;
    }
    /// The skill file with its sequence replaced by `sequence`.
    std::string WithSequence(const std::string& sequence) {
        std::string text = original_;
        const std::string from = "myTimeLine: sequences/player/A1.yaml";
        text.replace(text.find(from), from.size(), "myTimeLine: " + sequence);
        return text;
    }
    /// The sequence the player's sequence player runs after starting `skill`.
    const engine::SequenceAsset* Start(const std::string& skill) {
        player_->Play(skill, false);
        return player_->pd->Sequence();
    }
    const engine::SequenceAsset* SequenceOf(const std::string& skill) {
        return player_->MySkill.at(skill)->myTimeLine.Get();
    }

    fs::path dir_;
    std::string original_;
    std::unique_ptr<GameSession> session_;
    game::AnimationManager* player_ = nullptr;
};

TEST_F(HotReloadTest, AChangedSkillIsUsedFromItsNextStartWhileTheRunningOneFinishesAsItBegan) {
    const engine::SequenceAsset* before = Start("A1");
    ASSERT_NE(before, nullptr);
    ASSERT_NE(before, SequenceOf("A2"));

    Write(kSkill, WithSequence("sequences/player/A2.yaml"));
    const HotReload::Outcome outcome = Reload().ReloadNow();
    ASSERT_TRUE(outcome.ok) << (outcome.errors.empty() ? "" : outcome.errors.front());
    EXPECT_EQ(outcome.files, 1u);
    EXPECT_EQ(Reload().Message(), "reloaded 1 file");
    EXPECT_FALSE(Reload().MessageIsError());

    EXPECT_EQ(player_->pd->Sequence(), before) << "the skill under way keeps its sequence";
    World().Step(kFrame);
    EXPECT_EQ(Start("A1"), SequenceOf("A2"));

    // Nothing changed since: nothing is read again, the notice says so.
    EXPECT_EQ(Reload().ReloadNow().files, 0u);
    EXPECT_EQ(Reload().Message(), "reloaded 0 files");
}

TEST_F(HotReloadTest, ABadChangeIsRefusedTheRunningContentStaysAndTheErrorShowsUntilAGoodReload) {
    const engine::SequenceAsset* running = SequenceOf("A1");
    Reload().SetRefusalNote("the replay of this run is last-run.input");
    std::vector<std::string> errorsLogged;
    const int sink = World().GetLog().AddSink([&](engine::LogLevel level, std::string_view message) {
        if (level == engine::LogLevel::Error) errorsLogged.emplace_back(message);
    });
    struct Case {
        const char* what;
        std::string text;
        const char* error;  // part of an error line
    };
    const Case cases[] = {
        {"a missing sequence", WithSequence("sequences/player/Nope.yaml"), "skills/player/A1.yaml:6:13: myTimeLine"},
        {"a syntax error", original_ + "actorMR: [\n", "skills/player/A1.yaml:"},
        {"another asset type", "type: SkillList\nAllSkillID: [A1]\n", "is a SkillList asset, expected MyAnimation"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Write(kSkill, c.text);
        const HotReload::Outcome outcome = Reload().ReloadNow();
        EXPECT_FALSE(outcome.ok);
        ASSERT_FALSE(outcome.errors.empty());
        EXPECT_TRUE(Reload().MessageIsError());
        EXPECT_NE(Reload().Message().find(c.error), std::string::npos) << Reload().Message();
        for (const std::string& error : outcome.errors)
            EXPECT_NE(Reload().Message().find(error), std::string::npos) << error;
        ASSERT_EQ(errorsLogged.size(), outcome.errors.size() + 1);
        EXPECT_EQ(errorsLogged.front(), "reload refused: " + outcome.errors.front());
        EXPECT_EQ(errorsLogged.back(), "the replay of this run is last-run.input");
        errorsLogged.clear();
        EXPECT_EQ(SequenceOf("A1"), running);
        EXPECT_EQ(Start("A1"), running);
        // The error stays on screen while frames go by.
        for (int i = 0; i < 300; ++i) World().Step(kFrame);
        EXPECT_TRUE(Reload().MessageIsError());
    }

    Write(kSkill, WithSequence("sequences/player/A3.yaml"));
    const HotReload::Outcome fixed = Reload().ReloadNow();
    EXPECT_TRUE(fixed.ok);
    EXPECT_EQ(Reload().Message(), "reloaded 1 file");
    EXPECT_EQ(Start("A1"), SequenceOf("A3"));
    // The notice goes after a few seconds of real time.
    for (int i = 0; i < static_cast<int>(HotReload::kNoticeSeconds / kFrame) + 2; ++i) World().Step(kFrame);
    EXPECT_EQ(Reload().Message(), "");
    World().GetLog().RemoveSink(sink);
}

}  // namespace
}  // namespace vek::app
