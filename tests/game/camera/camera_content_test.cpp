/*
 * Checks that authored YAML drives the battle cameras from file to live camera, and that faulty
 * camera clips are refused with an error naming the field at fault. The fixture writes text into a
 * scratch content root and loads it back through an asset store whose registry holds the
 * sequencer, engine camera and camera service types. One test loads a sequence and a scene, steps
 * the world and reads the logged camera events. The other loads broken sequences one after another
 * and searches the first error of each.
 */
#include "game/camera/camera_service_types.h"

#include "game/actor/state_manager.h"
#include "game/camera/camera_level2_track.h"
#include "game/camera/camera_manager.h"
#include "game/camera/camera_track.h"

#include "engine/camera/camera.h"
#include "engine/content/content.h"
#include "engine/sequencer/sequencer_types.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace vek::game {
namespace {

namespace fs = std::filesystem;

// A scratch content root with the sequencer's, the engine camera's and the camera service's types.
class CameraContentTest : public ::testing::Test {
protected:
    // The directory is emptied before use so that files left by an earlier run cannot be loaded.
    // The type registrations come before any load because the YAML refers to those types by name.
    CameraContentTest() {
        root_ = TestScratchDir("vek_camera_content");
        fs::remove_all(root_);
        engine::RegisterSequencerTypes(registry_);
        engine::RegisterCameraTypes(registry_);
        RegisterCameraServiceTypes(registry_);
        assets_ = std::make_unique<engine::Assets>(root_, registry_);
    }
    ~CameraContentTest() override { fs::remove_all(root_); }

    void Write(const std::string& path, const std::string& text) {
        fs::create_directories((root_ / path).parent_path());
        std::ofstream(root_ / path) << text;
    }
    /// The first error of loading the sequence `text`, or "" when it loads.
    std::string SequenceError(const std::string& text) {
        const std::string path = "sequences/Bad" + std::to_string(++files_) + ".yaml";  // assets load once per path
        Write(path, text);
        std::vector<engine::ContentError> errors;
        assets_->Load<engine::SequenceAsset>(path, errors);
        // An empty result means success, so a test that searches it for a field name fails when a
        // bad text loads after all.
        return errors.empty() ? "" : errors.front().ToString();
    }

    // Members are destroyed in reverse order, so the asset store goes before the registry it was
    // built from.
    fs::path root_;
    engine::TypeRegistry registry_;
    std::unique_ptr<engine::Assets> assets_;
    int files_ = 0;
};

TEST_F(CameraContentTest, AnAuthoredRigAndCameraSequencePlayTogether) {
    Write("sequences/Skill.yaml", R"(type: Timeline
duration: 1
tracks:
  - type: CameraTrack
    name: CameraTrack
    clips:
      - {start: 0.2, duration: 0.3, settings: {type: CameraClip, CameraName: Close, cameraPriority: Level_3}}
  - type: CameraLevel2Track
    name: Camera2
    clips:
      - start: 0
        duration: 1
        settings:
          type: CameraLevel2Clip
          Keep: true
          CommonCurve: [[0, 0], [1, 1]]
          ParameterList:
            Dutch: {BeginValue: 0, TargetValue: 12}
            MiddleRig_Radius: {BeginValue: 4, TargetValue: 2, solo: true, TargetCurve: [[0, 0], [1, 1]]}
)");
    // Idle starts at priority 50 and Close at -1, so Idle is live until the clip raises Close at
    // 0.2 s.
    Write("scenes/Arena.yaml", R"(objects:
  - name: Main Camera
    components: [{type: CameraBrain, updateMethod: Late}]
  - name: Cameras
    children:
      - {name: Idle, components: [{type: FixedCamera, priority: 50}]}
      - {name: Close, components: [{type: OrbitCamera, priority: -1}]}
  - name: Shake
    components: [{type: CameraImpulseSource}]
  - name: CameraManager
    components:
      - type: CameraManager
        m_t: /Cameras
        AllBattleCamera: {Idle: /Cameras/Idle, Close: /Cameras/Close}
        虚拟相机: /Main Camera
        ShakeList: [/Shake]
        Default: /Shake
      - {type: BattleCamera, AllCamera: {Idle: /Cameras/Idle}}
      - {type: ShakeManager, Default: /Shake}
  - name: Player
    components: [{type: SequencePlayer}]
)");
    std::vector<engine::ContentError> errors;
    engine::AssetRef<engine::SequenceAsset> skill =
        assets_->Load<engine::SequenceAsset>("sequences/Skill.yaml", errors);
    ASSERT_TRUE(errors.empty()) << errors.front().ToString();
    const auto* level2 = dynamic_cast<const CameraLevel2Clip*>(skill->tracks[1]->clips[0].settings.get());
    ASSERT_NE(level2, nullptr);
    // Parameters are optional: those written in the YAML hold a value, while MiddleRig_Height,
    // which it leaves out, stays empty.
    ASSERT_TRUE(level2->ParameterList.MiddleRig_Radius);
    EXPECT_TRUE(level2->ParameterList.MiddleRig_Radius->solo);
    EXPECT_EQ(level2->ParameterList.Dutch->TargetValue, 12.0f);
    EXPECT_FALSE(level2->ParameterList.MiddleRig_Height);

    // Declared after the sequence reference and therefore destroyed first, since the player is
    // handed a raw pointer to that sequence.
    engine::World world;
    engine::SceneBuild build = engine::LoadScene(world, *assets_, "Arena");
    ASSERT_TRUE(build.Ok()) << build.errors.front().ToString();
    std::vector<std::string> events;
    world.Events().AddListener([&](const std::string& line) {
        if (line.find("\"ev\":\"camera\"") != std::string::npos) events.push_back(line.substr(line.find("\"name\"")));
    });
    engine::Object& player = *world.Find("Player");
    // The clip's start raises its camera only when an actor plays the sequence, so without this
    // component Close would never go live.
    player.AddComponent<StateManager>();
    auto* pd = player.GetComponent<engine::SequencePlayer>();
    pd->SetSequence(skill.Get());
    pd->Play();
    // Stopping at 0.475 s stays inside the clip, which runs from 0.2 to 0.5 s. Its end would hand
    // over to Idle, since Keep is not set, and log a third event.
    for (int i = 0; i < 19; ++i) world.Step(0.025);  // 0.475 s
    EXPECT_EQ(events,
              (std::vector<std::string>{R"("name":"Idle","priority":50})", R"("name":"Close","priority":53})"}));
    EXPECT_EQ(CameraManager::Instance(world)->nowCamera.Get(),
              world.Find("Cameras/Close")->GetComponent<engine::VirtualCamera>());
}

TEST_F(CameraContentTest, BadCameraClipsAreRefusedWithTheirField) {
    // The text stops after the list dash, so each case's braces complete it as the track's single
    // clip.
    const std::string head = "type: Timeline\ntracks:\n  - type: CameraTrack\n    name: C\n    clips:\n      - ";
    struct Case {
        const char* clip;
        const char* error;
    } cases[] = {
        {"{start: 0, duration: 1, settings: {type: CameraClip}}", "CameraName: is required"},
        {"{start: 0, duration: 1, settings: {type: CameraClip, CameraName: A, EndCamra: ''}}", "EndCamra: must name"},
        {"{start: 0, duration: 1, settings: {type: CameraClip, CameraName: A, cameraPriority: Level_9}}",
         "cameraPriority"},
        {"{start: 0, duration: 1, settings: {type: CameraLevel2Clip}}", "only CameraClip clips"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clip);
        const std::string error = SequenceError(head + c.clip + "\n");
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
    // The key alone is enough for a refusal, as Zoom is given an empty value here.
    EXPECT_NE(SequenceError(R"(type: Timeline
tracks:
  - type: CameraLevel2Track
    name: C2
    clips:
      - {start: 0, duration: 1, settings: {type: CameraLevel2Clip, ParameterList: {Zoom: {}}}}
)")
                  .find("Zoom"),
              std::string::npos)
        << "a parameter that is not a CameraParameter";
}

}  // namespace
}  // namespace vek::game
