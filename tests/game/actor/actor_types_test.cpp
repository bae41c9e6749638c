/*
 * Writes small YAML files into a scratch content root, loads them through the engine's asset
 * database or scene loader, and checks the result. Good data must come back as bound records,
 * references and defaults; bad data must be refused with a first error that gives file, line,
 * column and field. The fixture registers the types and writes two skill files that the tests
 * share, then each test adds its own. A file has to be written before it is loaded, and a test
 * that rewrites one under the same name must drop the database first.
 */
#include "game/actor/actor_types.h"

#include "game/actor/actor_assets.h"
#include "game/actor/input_manager.h"
#include "game/actor/state_manager.h"

#include "engine/anim/anim_types.h"
#include "engine/content/content.h"
#include "engine/render/render_types.h"
#include "engine/sequencer/sequencer_types.h"
#include "engine/ui/fixed_joystick.h"
#include "engine/ui/ui_types.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace vek::game {
namespace {

namespace fs = std::filesystem;

// A scratch content root with the actor types registered.
class ActorContentTest : public ::testing::Test {
protected:
    // Leaves a fresh root with two valid files that skills in the tests refer to, so a skill case
    // can fail only for the defect it carries. The types go into registry_ here because the
    // database built later is constructed from it.
    ActorContentTest() {
        root_ = TestScratchDir("vek_actor_content");
        // Clears what a run that ended before its destructor may have left; a missing directory is
        // no error.
        fs::remove_all(root_);
        engine::RegisterAnimTypes(registry_);
        engine::RegisterRenderTypes(registry_);
        engine::RegisterUiTypes(registry_);
        engine::RegisterSequencerTypes(registry_);
        RegisterActorTypes(registry_);
        Write("sequences/Attack1.yaml", "type: Timeline\nduration: 0.5\n");
        Write("skills/Attack1_MR.yaml", R"(type: ActorMR
PosX: [[0, 0], [1, 0]]
PosY: [[0, 0], [1, 0]]
PosZ: [[0, 0, 0, 2], [0.5, 1, 2, 0]]
)");
    }
    // Runs before the members are destroyed, so the files go while the database still exists.
    ~ActorContentTest() override { fs::remove_all(root_); }

    // Creates the parent folders first, since an output stream does not create them. The temporary
    // stream is closed at the end of its statement, so the text can be loaded as soon as this
    // returns. An existing file is replaced.
    void Write(const std::string& path, const std::string& text) {
        fs::create_directories((root_ / path).parent_path());
        std::ofstream(root_ / path) << text;
    }
    // Built on first use and then kept, so loads in one test share a database. Resetting assets_
    // makes the next call build a new one.
    engine::Assets& Assets() {
        if (!assets_) assets_ = std::make_unique<engine::Assets>(root_, registry_);
        return *assets_;
    }

    fs::path root_;
    engine::TypeRegistry registry_;
    // Declared last so that it is destroyed first, ahead of the registry and the root path it was
    // built from.
    std::unique_ptr<engine::Assets> assets_;
};

TEST_F(ActorContentTest, SkillRecordLoadsWithItsCurvesAndTransition) {
    // The second fade leaves out fadeDuration to show the default of 0.25.
    Write("skills/Fades.yaml", R"(type: TransitionLibrary
fades: [{from: Idle, to: Attack1, fadeDuration: 0.05}, {from: Attack1, to: Idle}]
)");
    Write("skills/Attack1.yaml", R"(type: MyAnimation
ID: A1
lib: skills/Fades.yaml
transitionAsset: {clip: Attack1, fadeDuration: 0.1, normalizedStartTime: 0}
clipTransition: {clip: Attack1Alt, speed: 1.5}
myTimeLine: sequences/Attack1.yaml
actorMR: skills/Attack1_MR.yaml
)");
    Write("skills/Idle_MR.yaml", "type: ActorMR\nPosY: [[0, 0], [1, 1]]\n");  // no PosX: no root motion
    // Both loads append to this one list, so a single assertion covers them. The streamed front()
    // is evaluated only when that assertion fails, which is when the list has an element.
    std::vector<engine::ContentError> errors;
    auto skill = Assets().Load<MyAnimation>("skills/Attack1.yaml", errors);
    auto idle = Assets().Load<ActorMR>("skills/Idle_MR.yaml", errors);
    ASSERT_TRUE(errors.empty()) << errors.front().ToString();

    ASSERT_TRUE(skill->transitionAsset);
    EXPECT_EQ(skill->transitionAsset->clip, "Attack1");
    EXPECT_FLOAT_EQ(skill->transitionAsset->fadeDuration, 0.1f);
    // The record gives no speed, so this is the default.
    EXPECT_EQ(skill->transitionAsset->speed, 1.0f);
    EXPECT_EQ(skill->transitionAsset->normalizedStartTime, 0.0f);
    // The reference keeps the path as written, while the arrow on the next line reaches the loaded
    // timeline.
    EXPECT_EQ(skill->myTimeLine.Path(), "sequences/Attack1.yaml");
    EXPECT_DOUBLE_EQ(skill->myTimeLine->Duration(), 0.5);
    ASSERT_TRUE(skill->actorMR->PosX);
    // The last PosZ key of the shared file sits at time 0.5 with value 1.
    EXPECT_FLOAT_EQ(skill->actorMR->PosZ->Evaluate(0.5f), 1.0f);
    EXPECT_FALSE(idle->PosX);
    // Carried for the authoring side as written.
    ASSERT_TRUE(skill->lib);
    ASSERT_EQ(skill->lib->fades.size(), 2u);
    EXPECT_EQ(skill->lib->fades[0].to, "Attack1");
    EXPECT_FLOAT_EQ(skill->lib->fades[0].fadeDuration, 0.05f);
    EXPECT_FLOAT_EQ(skill->lib->fades[1].fadeDuration, 0.25f);
    ASSERT_TRUE(skill->clipTransition);
    EXPECT_EQ(skill->clipTransition->clip, "Attack1Alt");
    EXPECT_FLOAT_EQ(skill->clipTransition->speed, 1.5f);
}

TEST_F(ActorContentTest, InvalidSkillDataIsRefusedAtLoad) {
    struct Case {
        const char* file;
        const char* text;
        // The position is where the faulty value starts. In "myTimeLine: sequences/Nope.yaml" the
        // key, colon and space take 12 characters, so the error is at column 13. A field missing
        // from the top record is reported at 1:1, one missing from a nested record at that
        // record's opening brace.
        const char* error;  // the first error, as reported
    } cases[] = {
        {"skills/NoMR.yaml", "type: MyAnimation\nID: A\nmyTimeLine: sequences/Attack1.yaml\n",
         "skills/NoMR.yaml:1:1: actorMR: is required"},
        {"skills/NoTimeLine.yaml", "type: MyAnimation\nactorMR: skills/Attack1_MR.yaml\n",
         "skills/NoTimeLine.yaml:1:1: myTimeLine: is required"},
        {"skills/MissingTimeLine.yaml",
         "type: MyAnimation\nmyTimeLine: sequences/Nope.yaml\nactorMR: skills/Attack1_MR.yaml\n",
         "skills/MissingTimeLine.yaml:2:13: myTimeLine:"},
        {"skills/NoClip.yaml",
         "type: MyAnimation\ntransitionAsset: {speed: 2}\nmyTimeLine: sequences/Attack1.yaml\n"
         "actorMR: skills/Attack1_MR.yaml\n",
         "skills/NoClip.yaml:2:18: transitionAsset.clip: is required"},
        {"skills/PosXOnly_MR.yaml", "type: ActorMR\nSplitRotMove: true\nPosX: [[0, 0], [1, 1]]\nPosY: [[0, 0]]\n",
         "skills/PosXOnly_MR.yaml:1:1: PosZ: is required when PosX is given"},
        {"skills/BadFades.yaml", "type: TransitionLibrary\nfades: [{from: Idle, fadeDuration: -1}]\n",
         "skills/BadFades.yaml:2:9: fades[0].to: is required"},
        {"skills/BadAlternative.yaml",
         "type: MyAnimation\nclipTransition: {fadeDuration: 0}\nmyTimeLine: sequences/Attack1.yaml\n"
         "actorMR: skills/Attack1_MR.yaml\n",
         "skills/BadAlternative.yaml:2:17: clipTransition.clip: is required"},
        {"skills/UsesBadMR.yaml",
         "type: MyAnimation\nmyTimeLine: sequences/Attack1.yaml\nactorMR: skills/PosXOnly_MR.yaml\n",
         "skills/PosXOnly_MR.yaml:1:1: PosZ: is required when PosX is given"},
    };
    // Written in one go before any load, because the last row refers to another row's file. Its
    // error must name the referenced file, not the skill that uses it, even though that file was
    // already refused once by the same database.
    for (const Case& c : cases) Write(c.file, c.text);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::vector<engine::ContentError> errors;
        std::string path = c.file;
        // The file name picks the record type. UsesBadMR.yaml and NoMR.yaml have no underscore
        // before MR, so they load as MyAnimation. The bool conversions give the three differently
        // typed branches one common type.
        bool loaded = path.ends_with("_MR.yaml")     ? bool(Assets().Load<ActorMR>(path, errors))
                      : path.ends_with("Fades.yaml") ? bool(Assets().Load<TransitionLibrary>(path, errors))
                                                     : bool(Assets().Load<MyAnimation>(path, errors));
        EXPECT_FALSE(loaded);
        ASSERT_FALSE(errors.empty());
        // Finding the text at position 0 is a prefix test, so a row may stop early, as the missing
        // timeline does after the field name, and leave the rest of the message open.
        EXPECT_EQ(errors.front().ToString().rfind(c.error, 0), 0u) << errors.front().ToString();
    }
}

// Loads a whole scene. StateManager's "input: ." names a component listed after it, so binding
// must not depend on list order, and the joystick is expected in fj although the scene never
// assigns it.
TEST_F(ActorContentTest, ActorSceneBindsReferencesAndResetsMaterials) {
    // _Dissolve starts at 1 so that its reset shows; _Edge and the colour must survive.
    Write("materials/Body.yaml", R"(type: Material
shader: Toon
floats: {_Dissolve: 1, _Edge: 0.5}
colors: {_BaseColor: [1, 0, 0, 1]}
)");
    Write("skills/Player.yaml", "type: SkillList\nAllSkillID: [A1, A2]\n");
    Write("scenes/Vek.yaml", R"(objects:
  - name: UI
    children:
      - name: 摇杆
        components:
          - {type: FixedJoystick, center: [160, 160], radius: 120}
  - name: Player
    components:
      - type: StateManager
        ID: Player
        Type: Play
        Camp: 0
        MaxHP: 300
        materials: [materials/Body.yaml]
        SkillList: skills/Player.yaml
        input: .
      - type: InputManager
        sm: .
        isPnone: true
        run8: {up: RunUp, right: RunRight, left: RunLeft, down: RunDown}
        _ParameterX: MoveX
)");
    engine::World world;
    engine::SceneBuild build = engine::LoadScene(world, Assets(), "Vek");
    ASSERT_TRUE(build.Ok()) << build.errors.front().ToString();

    auto* sm = world.Find("Player")->GetComponent<StateManager>();
    auto* input = world.Find("Player")->GetComponent<InputManager>();
    ASSERT_TRUE(sm && input);
    EXPECT_EQ(sm->Type, CharacterType::Play);
    // The scene gives Type by name and Camp by number; both forms have to convert.
    EXPECT_EQ(sm->Camp, CampType::Friendly);
    EXPECT_EQ(sm->input.Get(), input);
    EXPECT_EQ(input->sm.Get(), sm);
    EXPECT_EQ(input->fj.Get(), world.Find("UI/摇杆")->GetComponent<engine::FixedJoystick>());
    EXPECT_EQ(input->run8.GetClip({1, 0}), "RunRight");
    EXPECT_EQ(sm->SkillList->AllSkillID, (std::vector<std::string>{"A1", "A2"}));

    ASSERT_EQ(sm->materials.size(), 1u);
    const engine::Material& body = *sm->materials[0];
    EXPECT_EQ(body.GetFloat("_Dissolve"), 0.0f);  // reset on creation
    EXPECT_EQ(body.GetFloat("_Edge"), 0.5f);
    EXPECT_EQ(body.GetColor("_BaseColor"), engine::Vec4(1, 0, 0, 1));

    // HP is filled from MaxHP during the first step, not by the load.
    world.Step(1.0 / 60.0);
    EXPECT_EQ(sm->NowHP, 300);
}

TEST_F(ActorContentTest, InvalidActorSceneIsRefused) {
    struct Case {
        const char* components;
        const char* error;
    } cases[] = {
        {"[{type: StateManager, MaxHP: -5}]", "StateManager.MaxHP: must not be negative"},
        {"[{type: StateManager, Camp: 7}]", "Camp"},
        {"[{type: FixedJoystick, radius: 0}]", "FixedJoystick.radius: must be a finite number of pixels above 0"},
        {"[{type: InputManager, sm: /Nobody}]", "InputManager.sm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.components);
        // The components list always lands on the third line of the built text, which is why one
        // position prefix fits each row.
        Write("scenes/Bad.yaml", std::string("objects:\n  - name: Player\n    components: ") + c.components + "\n");
        assets_.reset();  // a fresh asset database re-reads the file
        engine::World world;
        engine::SceneBuild build = engine::LoadScene(world, Assets(), "Bad");
        ASSERT_FALSE(build.Ok());
        std::string text = build.errors.front().ToString();
        EXPECT_EQ(text.rfind("scenes/Bad.yaml:3:", 0), 0u) << text;
        // Only part of the message is compared here, since the column and the remaining words
        // differ between rows.
        EXPECT_NE(text.find(c.error), std::string::npos) << text;
        // A refused scene must leave none of its objects behind in the world.
        EXPECT_EQ(world.Find("Player"), nullptr);
    }
}

}  // namespace
}  // namespace vek::game
