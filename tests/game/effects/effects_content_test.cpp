// The effect kinds in content: the fields of the effect and shader tracks, and effect templates
// that could not serve the pool refused where an attack or effect clip names them.
#include "effects_world.h"

#include "engine/sequencer/sequence.h"
#include "game/combat/attack_track.h"
#include "game/effects/shader_track.h"
#include "game/effects/vfx_track.h"

namespace vek::game {
namespace {

// Loads one timeline holding both effect tracks and checks the fields as parsed, so a renamed
// field or enum value in content shows up here.
TEST(EffectsContent, TheTracksLoadWithTheirFields) {
    test::EffectContent content;
    std::ofstream(content.root / "Effects.yaml") << R"(type: Timeline
duration: 1
tracks:
  - type: VFXTrack
    name: VFXTrack
    clips:
      - {start: 0, duration: 0.5, settings: {type: VFXClip, VFX: templates/effects/Spark.yaml, BindType: AttactTaget,
         UnBindTime: 0.5, BindPath: Hand, Offset: [0, 1, 2], Rot: [0, 90, 0]}}
  - type: ShaderTrack
    name: ShaderTrack
    clips:
      - {start: 0, duration: 1, settings: {type: ShaderClip, ShaderValue: _Dissolve, Curve: [[0, 0], [1, 1]],
         DissolveDir: 1, EndReset: true}}
)";
    std::vector<engine::ContentError> errors;
    auto sequence = content.assets->Load<engine::SequenceAsset>("Effects.yaml", errors);
    ASSERT_TRUE(errors.empty()) << errors.front().ToString();
    // The cast is to a reference, so a clip built as another type throws std::bad_cast and fails
    // the test instead of going on with a null pointer.
    const auto& vfx = dynamic_cast<const VFXClip&>(*sequence->tracks[0]->clips[0].settings);
    EXPECT_EQ(vfx.BindType, VFXBindType::AttactTaget);
    EXPECT_EQ(vfx.BindPath, "Hand");
    EXPECT_EQ(vfx.Rot, engine::Vec3(0, 90, 0));
    const auto& shader = dynamic_cast<const ShaderClip&>(*sequence->tracks[1]->clips[0].settings);
    EXPECT_EQ(shader.ShaderValue, "_Dissolve");
    EXPECT_TRUE(shader.EndReset);
    // The curve runs from (0, 0) to (1, 1), so halfway through it gives 0.5.
    EXPECT_FLOAT_EQ(shader.Curve.Evaluate(0.5f), 0.5f);
}

// Writes each clip into a small timeline and expects exactly one error, which must carry the file
// and line, the VFX field and the reason. The last case shows that an attack clip's template gets
// the same check as an effect clip's.
TEST(EffectsContent, TemplatesThatCannotBePooledAreRefusedWithFileLineAndField) {
    struct Case {
        const char* track;
        const char* settings;
        const char* expected;  // in the one error
    } cases[] = {
        {"VFXTrack", "{type: VFXClip, VFX: templates/effects/Bare.yaml}", "has no ResetEffectByTime"},
        {"VFXTrack", "{type: VFXClip, VFX: templates/effects/Odd.yaml}", "named with a '('"},
        {"VFXTrack", "{type: VFXClip}", "needs its effect template"},
        {"AttackTrack", "{type: AttackClip, VFX: templates/effects/Bare.yaml}", "has no ResetEffectByTime"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        test::EffectContent content;
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // Load reads it.
        std::ofstream(content.root / "Bad.yaml")
            << "type: Timeline\ntracks:\n  - type: " << c.track << "\n    name: FX\n    clips:\n"
            << "      - {start: 0, duration: 1, settings: " << c.settings << "}\n";
        std::vector<engine::ContentError> errors;
        content.assets->Load<engine::SequenceAsset>("Bad.yaml", errors);
        ASSERT_EQ(errors.size(), 1u);
        const std::string text = errors[0].ToString();
        EXPECT_NE(text.find("Bad.yaml:6:"), std::string::npos) << text;
        EXPECT_NE(text.find(".VFX: "), std::string::npos) << text;
        EXPECT_NE(text.find(c.expected), std::string::npos) << text;
    }
}

}  // namespace
}  // namespace vek::game
