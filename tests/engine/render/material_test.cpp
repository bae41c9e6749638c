/*
 * Checks the material's parameter store: named floats, vectors, colours and textures, each kind
 * with names of its own. Get returns a value or a zero default, while Find returns a pointer to
 * the storage or null. Callers may keep such a pointer, because the storage stays put while
 * parameters are added, and the revision tells them when the set of names or a texture has
 * changed. The render cache belongs to one material and does not travel with copies.
 */
#include "engine/render/material.h"

#include <gtest/gtest.h>

#include <string>

namespace vek::engine {
namespace {

// A cache with a recognisable id, so a test can tell that the very object it handed over is still
// there.
struct Probe final : MaterialCache {
    int id = 0;
};

TEST(Material, ParametersOfEachKindLiveUnderTheirOwnNames) {
    Material m;
    m.SetFloat("_Dissolve", 0.5f);
    m.SetVector("_Dissolve", {1, 2, 3, 4});  // same name, other kind: a different parameter
    m.SetColor("_BaseColor", {1, 0, 0, 1});
    m.SetTexture("_BaseMap", "textures/body.png");

    EXPECT_EQ(m.GetFloat("_Dissolve"), 0.5f);
    EXPECT_EQ(m.GetVector("_Dissolve"), Vec4(1, 2, 3, 4));
    EXPECT_FALSE(m.HasColor("_Dissolve"));
    EXPECT_EQ(m.GetColor("_BaseColor"), Vec4(1, 0, 0, 1));
    EXPECT_EQ(m.GetTexture("_BaseMap"), "textures/body.png");
    // Absent: zero, and Find says so.
    EXPECT_EQ(m.GetFloat("_Edge"), 0.0f);
    EXPECT_EQ(m.GetColor("_Edge"), Vec4(0.0f));
    EXPECT_EQ(m.GetTexture("_Edge"), "");
    EXPECT_EQ(m.FindFloat("_Edge"), nullptr);
    EXPECT_EQ(m.FindTexture("_Edge"), nullptr);
}

TEST(Material, FoundStorageFollowsLaterWritesAndSurvivesNewParameters) {
    Material m;
    m.SetFloat("_Dissolve", 0.0f);
    m.SetColor("_BaseColor", {1, 1, 1, 1});
    const float* dissolve = m.FindFloat("_Dissolve");
    const Vec4* color = m.FindColor("_BaseColor");
    // Stops here on null, since both pointers are dereferenced below.
    ASSERT_TRUE(dissolve && color);

    for (int i = 0; i < 200; ++i) {  // enough to make every table grow
        m.SetFloat("_F" + std::to_string(i), static_cast<float>(i));
        m.SetColor("_C" + std::to_string(i), Vec4(static_cast<float>(i)));
    }
    m.SetFloat("_Dissolve", 0.75f);
    m.SetColor("_BaseColor", {0, 1, 0, 1});
    // Same address after the tables have grown: the pointer taken at the start is still the live
    // storage, not a stale copy.
    EXPECT_EQ(m.FindFloat("_Dissolve"), dissolve);
    EXPECT_EQ(*dissolve, 0.75f);
    EXPECT_EQ(*color, Vec4(0, 1, 0, 1));
}

TEST(Material, RevisionChangesWhenANameIsAddedOrATextureSetNotWhenAValueChanges) {
    Material m;
    struct Step {
        const char* what;
        void (*apply)(Material&);
        bool changes;
    } steps[] = {
        {"add a float", [](Material& x) { x.SetFloat("_Dissolve", 0.0f); }, true},
        {"write it", [](Material& x) { x.SetFloat("_Dissolve", 1.0f); }, false},
        {"add a vector", [](Material& x) { x.SetVector("_Offset", Vec4(1.0f)); }, true},
        {"write it", [](Material& x) { x.SetVector("_Offset", Vec4(2.0f)); }, false},
        {"add a colour", [](Material& x) { x.SetColor("_BaseColor", Vec4(1.0f)); }, true},
        {"write it", [](Material& x) { x.SetColor("_BaseColor", Vec4(0.5f)); }, false},
        {"add a texture", [](Material& x) { x.SetTexture("_BaseMap", "a.png"); }, true},
        {"set another image", [](Material& x) { x.SetTexture("_BaseMap", "b.png"); }, true},
    };
    // The steps share one material and run in order: each "write it" changes no revision only
    // because the step before has already added the name.
    for (const Step& step : steps) {
        const uint64_t before = m.Revision();
        step.apply(m);
        EXPECT_EQ(m.Revision() != before, step.changes) << step.what;
    }
}

TEST(Material, ACopyHasTheParametersButNotTheRenderCache) {
    Material original;
    original.SetFloat("_Dissolve", 0.25f);
    auto probe = std::make_unique<Probe>();
    probe->id = 7;
    original.SetRenderCache(std::move(probe));

    Material copy = original;
    EXPECT_EQ(copy.GetFloat("_Dissolve"), 0.25f);
    EXPECT_EQ(copy.RenderCache(), nullptr);
    ASSERT_NE(original.RenderCache(), nullptr);
    // The cast is valid because the only cache ever given to this material is a Probe.
    EXPECT_EQ(static_cast<Probe*>(original.RenderCache())->id, 7);

    Material assigned;
    // The target has a cache of its own before the assignment, so the null below shows that
    // assigning drops it as well as not copying the source's.
    assigned.SetRenderCache(std::make_unique<Probe>());
    assigned = original;
    EXPECT_EQ(assigned.RenderCache(), nullptr);
    // Different addresses: the assigned material has its own storage, and writing to one does not
    // show in the other.
    EXPECT_NE(assigned.FindFloat("_Dissolve"), original.FindFloat("_Dissolve"));
}

}  // namespace
}  // namespace vek::engine
