// Reloading the shipped game's scene "Vek" from inside the frame loop, as the game's retry and
// return paths do: the world is rebuilt from content at the end of the frame, only the objects
// marked to survive stay, and a thousand reloads leave nothing behind.
#include "alloc_counter.h"
#include "app/game_session.h"

#include "engine/core/component.h"
#include "engine/core/world.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

namespace vek::app {
namespace {

constexpr double kFrame = 1.0 / 60.0;

class Counter final : public engine::Component {
public:
    int awakened = 0;

protected:
    void Awake() override { ++awakened; }
};

struct Snapshot {
    size_t objects = 0;
    size_t components = 0;
    int64_t blocks = 0;
    int64_t bytes = 0;
};

class SceneReload : public testing::Test {
protected:
    void SetUp() override {
        dataDir_ = TestScratchDir("vek_scene_reload");
        std::filesystem::remove_all(dataDir_);
        session_ = std::make_unique<GameSession>(GameSession::Settings{VEK_CONTENT_DIR, dataDir_, 0, {}});
        std::ostringstream err;
        ASSERT_TRUE(session_->Start(err)) << err.str();
        World().Events().AddListener([this](const std::string& line) {
            if (line.find("\"ev\":\"scene\",\"name\":\"Vek\"") != std::string::npos) ++sceneEvents_;
        });
    }
    void TearDown() override {
        session_.reset();
        std::filesystem::remove_all(dataDir_);
    }
    engine::World& World() { return session_->GetWorld(); }

    /// Asks for the load from inside a frame (in its Update phase, as a game routine would), then
    /// runs one more frame so the rebuilt scene's Start hooks and first callbacks run too.
    void Reload() {
        reloadNextFrame_ = true;
        World().Step(kFrame);
        World().Step(kFrame);
    }
    Snapshot Take() const {
        engine::World& world = session_->GetWorld();
        return {world.ObjectCount(), world.ComponentCount(), bench::LiveAllocations(), bench::LiveBytes()};
    }

    std::filesystem::path dataDir_;
    std::unique_ptr<GameSession> session_;
    int sceneEvents_ = 0;
    bool reloadNextFrame_ = false;
};

TEST_F(SceneReload, RebuildsTheSceneAtTheEndOfTheFrameAndKeepsOnlySurvivors) {
    engine::World& world = World();
    world.AddFrameHook(engine::FramePhase::Trees, [&] {
        if (reloadNextFrame_) world.LoadScene("Vek");
        reloadNextFrame_ = false;
    });
    engine::Object& keeper = world.CreateObject("Keeper");
    Counter& kept = keeper.AddComponent<Counter>();
    world.DontDestroyOnLoad(keeper);
    engine::Weak<engine::Object> keeperAlive = &keeper;
    engine::Weak<engine::Object> player = world.Find("Player");
    ASSERT_TRUE(player.Alive());

    reloadNextFrame_ = true;
    world.Step(kFrame);
    EXPECT_FALSE(player.Alive());  // the scene's objects went at the end of that frame
    ASSERT_NE(world.Find("Player"), nullptr);
    EXPECT_NE(world.Find("Player"), player.Get());
    EXPECT_TRUE(keeperAlive.Alive());
    EXPECT_EQ(kept.awakened, 1);
    EXPECT_EQ(sceneEvents_, 1);
}

TEST_F(SceneReload, AThousandReloadsLeaveNoObjectComponentOrAllocationBehind) {
    engine::World& world = World();
    world.AddFrameHook(engine::FramePhase::Trees, [&] {
        if (reloadNextFrame_) world.LoadScene("Vek");
        reloadNextFrame_ = false;
    });
    // Warm-up: caches fill (content documents, interned names) and containers reach their size.
    for (int i = 0; i < 10; ++i) Reload();
    const Snapshot before = Take();
    for (int i = 10; i < 1000; ++i) Reload();
    const Snapshot after = Take();

    EXPECT_EQ(sceneEvents_, 1000);
    EXPECT_EQ(after.objects, before.objects);
    EXPECT_EQ(after.components, before.components);
    // A few blocks come and go with the state of long-lived services (the music stream's buffers,
    // a pool's free list); one block kept per reload would add 990.
    EXPECT_LT(after.blocks - before.blocks, 16) << "heap blocks alive after reload 10 and after reload 1000";
    // The usable size of a block depends on where the allocator puts it, so the live bytes wander
    // by a few dozen between reloads; anything kept per reload (one pointer in a growing list)
    // would add thousands over 990 reloads.
    EXPECT_LT(after.bytes - before.bytes, 1024) << "heap bytes alive after reload 10 and after reload 1000";
}

}  // namespace
}  // namespace vek::app
