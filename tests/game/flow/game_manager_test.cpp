/*
 * Checks how a GameManager becomes the one service of its world and how its progress is read from
 * scene content. The first test works on components added in code. The others write a small scene
 * into a scratch directory, load it through the registry of game types and look at either the
 * finished component or the reported error. Progress is a set of flags, so the accepted and
 * refused spellings are checked by their numeric values.
 */
#include "game/flow/game_manager.h"

#include "game/actor/actor_types.h"
#include "game/actor/state_manager.h"
#include "game/flow/flow_types.h"

#include "engine/anim/anim_types.h"
#include "engine/content/content.h"
#include "engine/core/world.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/render_types.h"
#include "engine/sequencer/sequencer_types.h"
#include "engine/ui/ui_types.h"

#include "game/game_types.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace vek::game {
namespace {

namespace fs = std::filesystem;

// The service belongs to the world and goes to the first component added, at once and without a
// frame. It is given up only when that component is destroyed.
TEST(GameManager, TheFirstClaimsTheServiceAndASecondChangesNothing) {
    engine::World world;
    std::vector<std::string> events;
    world.Events().AddListener([&events](const std::string& line) { events.push_back(line); });
    EXPECT_EQ(GameManager::Instance(world), nullptr);
    GameManager& first = world.CreateObject("GM1").AddComponent<GameManager>();
    EXPECT_EQ(GameManager::Instance(world), &first);
    EXPECT_EQ(static_cast<int>(first.游戏进度), 0);  // no state until the game flow sets one
    world.GetTime().SetTimeScaleObserver(nullptr);   // so a second observer would show

    GameManager& second = world.CreateObject("GM2").AddComponent<GameManager>();
    EXPECT_EQ(GameManager::Instance(world), &first) << "a second GameManager claims nothing";
    // The first manager's observer was removed above, so an event here could only come from one
    // installed by the second.
    world.GetTime().SetTimeScale(0.5f);
    EXPECT_TRUE(events.empty()) << "a second GameManager installs no time-scale observer";

    // The second is destroyed first, to show that its teardown does not clear a service it never
    // held.
    world.DestroyImmediate(second.GetObject());
    EXPECT_EQ(GameManager::Instance(world), &first);  // destroying another one leaves it
    world.DestroyImmediate(first.GetObject());
    EXPECT_EQ(GameManager::Instance(world), nullptr);
}

class GameManagerContent : public ::testing::Test {
protected:
    GameManagerContent() {
        root_ = TestScratchDir("vek_flow_content");
        fs::remove_all(root_);
        RegisterGameTypes(registry_);
    }
    ~GameManagerContent() override { fs::remove_all(root_); }

    /// Builds a scene with a player and a GameManager whose progress is written as `progress`.
    engine::SceneBuild Build(engine::World& world, const std::string& progress) {
        fs::create_directories(root_ / "scenes");
        std::ofstream(root_ / "scenes/Vek.yaml") << "objects:\n"
                                                    "  - name: Player\n"
                                                    "    components: [{type: StateManager, ID: P}]\n"
                                                    "  - name: GameManager\n"
                                                    "    components:\n"
                                                    "      - type: GameManager\n"
                                                    "        playerState: /Player\n"
                                                    "        游戏进度: "
                                                 << progress << "\n";
        engine::Assets assets(root_, registry_);
        return engine::LoadScene(world, assets, "Vek");
    }

    fs::path root_;
    engine::TypeRegistry registry_;
};

// 阶段4 is 32 and 阶段5 is 64, so "96" and the list of both names give the same set. A list may mix
// names and numbers: ShowTime is 128, and with 4 it gives 132. Zero is accepted as the empty set.
TEST_F(GameManagerContent, ProgressIsWrittenByNameByFlagNumberOrAsAListOfFlags) {
    struct Case {
        const char* text;
        int value;
    } cases[] = {{"阶段5", 64}, {"32", 32}, {"96", 96}, {"[阶段4, 阶段5]", 96}, {"[ShowTime, 4]", 132}, {"0", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A new world for each case, since the service stays with the first GameManager of a
        // world.
        engine::World world;
        engine::SceneBuild build = Build(world, c.text);
        ASSERT_TRUE(build.Ok()) << build.errors.front().ToString();
        auto* game = world.Find("GameManager")->GetComponent<GameManager>();
        EXPECT_EQ(static_cast<int>(game->游戏进度), c.value);
        // The scene names only the object "/Player"; the loader finds the StateManager on it.
        EXPECT_EQ(game->playerState->ID, "P");
        EXPECT_EQ(GameManager::Instance(world), game);
    }
}

// A single number must be made up of declared flags, which 3 and 256 are not. Inside a list each
// number must itself be a declared value, so 6 is refused there with a different message.
TEST_F(GameManagerContent, ProgressThatIsNoSetOfFlagsIsRefused) {
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"3", "3 is not a combination of LevelState flags"},
        {"256", "256 is not a combination of LevelState flags"},
        {"阶段9", "unknown LevelState '阶段9'"},
        {"[阶段4, 6]", "6 is not a declared LevelState value"},
        {"{a: 1}", "LevelState"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        engine::World world;
        engine::SceneBuild build = Build(world, c.text);
        ASSERT_FALSE(build.Ok());
        const std::string text = build.errors.front().ToString();
        // rfind with position 0 can match only at the start, so the error has to begin with the
        // file and line.
        EXPECT_EQ(text.rfind("scenes/Vek.yaml:8:", 0), 0u) << text;
        EXPECT_NE(text.find("游戏进度"), std::string::npos) << text;
        EXPECT_NE(text.find(c.error), std::string::npos) << text;
        // A refused scene must not leave a GameManager behind as the world's service.
        EXPECT_EQ(GameManager::Instance(world), nullptr);
    }
}

}  // namespace
}  // namespace vek::game
