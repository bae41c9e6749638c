/*
 * Checks that the motion track kinds can be read from timeline YAML in three ways: one good file
 * whose values are read back, a table of bad settings that must each give an error, and the
 * shipped scene itself. The fixture's tests write a file into a scratch content root and load it
 * through an Assets built on a registry that RegisterGameTypes has filled. The last test does
 * without the fixture: it builds the scene "Vek" from the real content folder and walks the skill
 * timelines of two actors.
 */
#include "game/tracks/delivery_scale_tracks.h"
#include "game/tracks/rotation_tracks.h"

#include "engine/content/content.h"
#include "engine/core/world.h"
#include "game/animation/animation_manager.h"
#include "game/game_types.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace vek::game {
namespace {

namespace fs = std::filesystem;

class TrackContent : public ::testing::Test {
protected:
    TrackContent() {
        root_ = TestScratchDir("vek_track_content");
        // Clears what a run that ended before its destructor may have left. The sequences folder
        // has to exist before Load, because an ofstream creates files but no folders.
        fs::remove_all(root_);
        fs::create_directories(root_ / "sequences");
        RegisterGameTypes(registry_);
    }
    ~TrackContent() override { fs::remove_all(root_); }

    // The temporary ofstream closes at the end of its statement, so the text is on disk before
    // loading starts. The Assets is new for each call and gone on return, while the callers go on
    // using the result.
    auto Load(const std::string& text, std::vector<engine::ContentError>& errors) {
        std::ofstream(root_ / "sequences/S.yaml") << text;
        engine::Assets assets(root_, registry_);
        return assets.Load<engine::SequenceAsset>("sequences/S.yaml", errors);
    }
    template <typename ClipT>
    static const ClipT& Clip(const engine::SequenceAsset& sequence, const char* track) {
        // A track without clips throws from at(), and settings of another type throw
        // std::bad_cast, so a wrong kind fails the test here. The track name must be one the file
        // holds.
        return dynamic_cast<const ClipT&>(*sequence.FindTrack(track)->clips.at(0).settings);
    }

    fs::path root_;
    engine::TypeRegistry registry_;
};

TEST_F(TrackContent, EveryMotionTrackKindLoadsWithItsFields) {
    std::vector<engine::ContentError> errors;
    auto sequence = Load(R"(type: Timeline
duration: 1
tracks:
  - type: RotTrack
    name: RotTrack
    clips: [{start: 0, duration: 1, settings: {type: RotClip, rotType: NowPos, RotSpeed: 0.5,
             SpeedCurve: [[0, 0], [1, 1]], RotOffsetX: -2, EndToTarget: true}}]
  - type: CharacterRotTrack
    name: CharacterRotTrack
    clips: [{start: 0, duration: 1, settings: {type: CharacterRotClip, SpeedCurve: [[0, 0], [0.5, 1]]}}]
  - type: LookAtTrack
    name: 锁定轨道
    clips: [{start: 0, duration: 1, settings: {type: LookAtClip, lookAtType: 2, 旋转方向: Right, speed: 0.3,
             旋转偏移: [1.5, 0], 转向曲线: [[0, 0], [1, 1]]}}]
  - type: DeliveryTrack
    name: Delivery Track
    clips: [{start: 0, duration: 1, settings: {type: DeliveryClip, 传送曲线: [[0, 0], [1, 1]], 是否是动态传送: true, 偏移: 2}}]
  - type: ScaleTrack
    name: Scale
    clips: [{start: 0, duration: 1, settings: {type: ScaleClip, 锁玩家行为树: true, 阶段: [阶段2, 阶段4],
             取消按键: [左闪避, 右闪避], scale: 0.2}}]
)",
                         errors);
    // Stops the test, since the lines below dereference the sequence. front() is reached only when
    // the assertion fails, thus never on an empty list.
    ASSERT_TRUE(errors.empty()) << errors.front().ToString();
    const auto& rot = Clip<RotClip>(*sequence, "RotTrack");
    EXPECT_EQ(rot.rotType, RotType::NowPos);
    EXPECT_FLOAT_EQ(rot.RotOffsetX, -2.0f);
    EXPECT_TRUE(rot.EndToTarget);
    // 0.5 is the curve's last key, so the expected 1 does not depend on how the curve
    // interpolates.
    EXPECT_FLOAT_EQ(Clip<CharacterRotClip>(*sequence, "CharacterRotTrack").SpeedCurve.Evaluate(0.5f), 1.0f);
    const auto& look = Clip<LookAtClip>(*sequence, "锁定轨道");
    // The file gives this enum as the number 2, while rotType above is given by name; both
    // spellings must load.
    EXPECT_EQ(look.lookAtType, RotType::Fixed);
    EXPECT_EQ(look.旋转方向, LookDir::Right);
    EXPECT_FLOAT_EQ(look.旋转偏移.x, 1.5f);
    const auto& delivery = Clip<DeliveryClip>(*sequence, "Delivery Track");
    EXPECT_TRUE(delivery.是否是动态传送);
    EXPECT_FLOAT_EQ(delivery.偏移, 2.0f);
    const auto& scale = Clip<ScaleClip>(*sequence, "Scale");
    // A list of names loads as the bitwise or of its flags.
    EXPECT_EQ(scale.阶段, LevelState::阶段2 | LevelState::阶段4);
    // Compared as a number, so the test pins the bit values of the two keys (32 and 64, together
    // 96) and not just their names.
    EXPECT_EQ(static_cast<int>(scale.取消按键), 32 | 64);
    EXPECT_FLOAT_EQ(scale.scale, 0.2f);
}

TEST_F(TrackContent, MistakesAreLoadErrorsWithFileLineAndField) {
    struct Case {
        const char* track;
        const char* settings;
        const char* error;
    } cases[] = {
        {"RotTrack", "{type: RotClip, RotSped: 1}", "settings.RotSped: unknown field"},
        {"RotTrack", "{type: RotClip, RotSpeed: fast}", "settings.RotSpeed"},
        {"RotTrack", "{type: RotClip, rotType: Spin}", "settings.rotType: unknown RotType 'Spin'"},
        {"LookAtTrack", "{type: LookAtClip, 旋转方向: Up}", "settings.旋转方向: unknown LookDir 'Up'"},
        {"LookAtTrack", "{type: LookAtClip, 旋转偏移: 2}", "settings.旋转偏移"},
        {"DeliveryTrack", "{type: DeliveryClip, 是否是动态传送: often}", "settings.是否是动态传送"},
        {"ScaleTrack", "{type: ScaleClip, 取消按键: [攻击, 跳跃]}", "settings.取消按键[1]: unknown KeyList '跳跃'"},
        {"ScaleTrack", "{type: ScaleClip, scale: -0.5}", "settings.scale: a time scale must not be negative"},
        {"ScaleTrack", "{type: RotClip}", "clips: this track holds only ScaleClip clips"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        std::vector<engine::ContentError> errors;
        EXPECT_FALSE(Load(std::string("type: Timeline\ntracks:\n  - {type: ") + c.track +
                              ", name: T, clips: [\n      {start: 0, duration: 1, settings: " + c.settings + "}]}\n",
                          errors));
        // A case without an error ends the whole test, since errors[0] is read next. Just the
        // first error is compared, so the mistake must be reported ahead of any follow-up.
        ASSERT_FALSE(errors.empty());
        const std::string text = errors[0].ToString();
        // rfind from position 0 can match only at the start, which makes this a starts-with check;
        // the number after the colon is left open.
        EXPECT_EQ(text.rfind("sequences/S.yaml:", 0), 0u) << text;
        EXPECT_NE(text.find(c.error), std::string::npos) << text;
    }
}

template <typename TrackT>
bool Is(const engine::SequenceTrack& track) {
    // The pointer form gives null for another type instead of throwing as Clip does, so each track
    // can be tried against all kinds.
    return dynamic_cast<const TrackT*>(&track) != nullptr;
}

// A turning or delivery track finds its actor only under its kind's name; under another name it
// would silently do nothing.
TEST(ShippedMotionContent, EveryMotionKindIsUsedUnderTheNameItNeeds) {
    engine::TypeRegistry registry;
    RegisterGameTypes(registry);
    engine::Assets assets(VEK_CONTENT_DIR, registry);
    engine::World world;
    engine::SceneBuild build = engine::LoadScene(world, assets, "Vek");
    ASSERT_TRUE(build.Ok()) << build.errors.front().ToString();
    struct Kind {
        const char* name;
        bool (*is)(const engine::SequenceTrack&);
        const char* trackName;  // nullptr: any
        // Counted over both actors. The final loop wants at least one, or the name check would
        // also pass when no track of the kind was met.
        int uses = 0;
    } kinds[] = {
        {"RotTrack", &Is<RotTrack>, "RotTrack"},
        {"CharacterRotTrack", &Is<CharacterRotTrack>, "CharacterRotTrack"},
        {"LookAtTrack", &Is<LookAtTrack>, "锁定轨道"},
        {"DeliveryTrack", &Is<DeliveryTrack>, "Delivery Track"},
        {"ScaleTrack", &Is<ScaleTrack>, nullptr},
    };
    for (const char* actor : {"Player", "Boss"}) {
        const auto* am = world.Find(actor)->GetComponent<AnimationManager>();
        ASSERT_NE(am, nullptr);
        for (const auto& [skill, record] : am->MySkill)
            for (const auto& track : record->myTimeLine->tracks)
                for (Kind& kind : kinds) {
                    if (!kind.is(*track)) continue;
                    ++kind.uses;
                    if (kind.trackName) {
                        EXPECT_EQ(track->name, kind.trackName) << actor << " " << skill;
                    }
                }
    }
    for (const Kind& kind : kinds) EXPECT_GT(kind.uses, 0) << kind.name;
}

}  // namespace
}  // namespace vek::game
