// Volumes and render features in content: the shipped post-processing template, parameters read
// with their override flags, and bad volumes refused with file, line and field.
#include "engine/content/assets.h"
#include "engine/content/scene_builder.h"
#include "engine/content/type_registry.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/render/volume.h"
#include "game/game_types.h"
#include "game/render/screen_effects.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace vek::game {
namespace {

namespace fs = std::filesystem;

// Declaration order matters: the assets are built from the registry and, being declared last, are
// destroyed before it.
struct Content {
    fs::path root;
    engine::TypeRegistry registry;
    std::unique_ptr<engine::Assets> assets;

    explicit Content(const fs::path& at) : root(at) {
        // The game types are registered before the assets are created, so the registry is complete
        // by the time a template is read.
        RegisterGameTypes(registry);
        assets = std::make_unique<engine::Assets>(root, registry);
    }
};

TEST(ScreenEffectsContent, TheShippedTemplateBuildsItsPipelineAndVolumes) {
    Content content(VEK_CONTENT_DIR);
    engine::World world;
    std::vector<engine::ContentError> errors;
    engine::Object* root = engine::Instantiate(world, *content.assets, "templates/post.yaml", nullptr, &errors);
    ASSERT_TRUE(root) << (errors.empty() ? "" : errors.front().ToString());
    const auto* pipeline = root->GetComponent<engine::RenderPipeline>();
    ASSERT_TRUE(pipeline);
    ASSERT_EQ(pipeline->features.size(), 5u);
    // The pointer form of dynamic_cast gives null for another type, so the assertion below checks
    // both that the outline feature comes first and what it is.
    const auto* outlint = dynamic_cast<const Outlint*>(pipeline->features[0].get());
    ASSERT_TRUE(outlint);
    EXPECT_EQ(outlint->settings.shader, "Vek/Outlint");
    // The finisher's volumes wait at weight 0 for their sequence clips.
    for (const char* name : {"终结反色", "终结黑白", "慢动作边缘"}) {
        const engine::Transform* child = root->GetTransform().Find(name);
        ASSERT_TRUE(child) << name;
        EXPECT_EQ(child->GetObject().GetComponent<engine::Volume>()->weight, 0.0f) << name;
    }
    // The child needs no null check here: the loop above asserts that each name is found, and a
    // failed assertion leaves the test.
    const auto* edge = root->GetTransform().Find("慢动作边缘")->GetObject().GetComponent<engine::SlowMotionVolume>();
    EXPECT_TRUE(edge);
}

TEST(ScreenEffectsContent, ParametersLoadWithTheirOverrideFlagsAndBadVolumesAreRefused) {
    const fs::path root = TestScratchDir("vek_post");
    // Clears whatever an interrupted earlier run left, so only the files written below are in the
    // content root.
    fs::remove_all(root);
    fs::create_directories(root / "templates");
    // The temporary stream closes at the end of the statement, so the file is complete before it
    // is loaded. It lies in the root, not beside the template, because the template names it by
    // its path from the root.
    std::ofstream(root / "rt.yaml") << "type: RenderTexture\nname: EdgeBlack\n";
    std::ofstream(root / "templates/good.yaml") << R"(name: Good
components:
  - type: Volume
    isGlobal: false
    shape: Sphere
    radius: 3
    blendDistance: 2
    priority: 4
    profile:
      - type: EdgeEffectProperty
        enable: {override: true, value: true}
        Size黑: {override: true, value: 7}
        RT黑: {override: true, value: rt.yaml}
      - type: SpecialProperty
        黑色描边偏移: {value: [1, 2]}
)";
    {
        Content content(root);
        engine::World world;
        std::vector<engine::ContentError> errors;
        engine::Object* good = engine::Instantiate(world, *content.assets, "templates/good.yaml", nullptr, &errors);
        ASSERT_TRUE(good) << errors.front().ToString();
        const auto& v = *good->GetComponent<engine::Volume>();
        EXPECT_EQ(v.shape, engine::VolumeShape::Sphere);
        // The reference form throws std::bad_cast if the profile entry has another type, which
        // fails the test. Entries keep the order of the file, so index 0 is the edge effect and 1
        // the special one.
        const auto& edge = dynamic_cast<const EdgeEffectProperty&>(*v.profile[0]);
        EXPECT_TRUE(edge.enable.overrideState && edge.enable.value);
        EXPECT_FLOAT_EQ(edge.Size黑.Value(), 5.0f);  // 7 is out of the range 0..5
        ASSERT_TRUE(edge.RT黑.Get());
        EXPECT_EQ(edge.RT黑.Get()->name, "EdgeBlack");
        const auto& special = dynamic_cast<const SpecialProperty&>(*v.profile[1]);
        EXPECT_FALSE(special.黑色描边偏移.overrideState);  // written without override: off
        EXPECT_EQ(special.黑色描边偏移.value, engine::Vec2(1, 2));
    }

    // Each row breaks one rule and names the text its error must contain. One zero component is
    // enough to refuse a size; of two equal property types the second is blamed, as index 1
    // counted from 0; and a misspelt key inside a parameter is reported by its own spelling
    // instead of being ignored.
    struct Case {
        const char* volume;
        const char* expected;  // in the first error
    } cases[] = {
        {"{type: Volume, weight: 2}", "weight"},
        {"{type: Volume, isGlobal: false, shape: Sphere, radius: 0}", "radius"},
        {"{type: Volume, isGlobal: false, size: [1, 0, 1]}", "size"},
        {"{type: Volume, blendDistance: -1}", "blendDistance"},
        {"{type: Volume, profile: [{type: InvProperty}, {type: InvProperty}]}", "profile[1]"},
        {"{type: Volume, profile: [{type: InvProperty, Intensity: {overide: true}}]}", "overide"},
        {"{type: Volume, profile: [{type: NoSuchProperty}]}", "NoSuchProperty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.volume);
        std::ofstream(root / "templates/bad.yaml") << "name: Bad\ncomponents:\n  - " << c.volume << "\n";
        // The same file name is rewritten for each case, so each one gets new assets and a new
        // world; nothing loaded from the previous text can answer for this one.
        Content content(root);
        engine::World world;
        std::vector<engine::ContentError> errors;
        EXPECT_FALSE(engine::Instantiate(world, *content.assets, "templates/bad.yaml", nullptr, &errors));
        // Stops before `front()` is called on an empty list.
        ASSERT_FALSE(errors.empty());
        const std::string text = errors.front().ToString();
        EXPECT_NE(text.find("templates/bad.yaml:3"), std::string::npos) << text;
        EXPECT_NE(text.find(c.expected), std::string::npos) << text;
    }
    fs::remove_all(root);
}

}  // namespace
}  // namespace vek::game
