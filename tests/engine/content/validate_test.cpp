/*
 * Runs the checks that work on a whole content root instead of one scene. ValidateContent gathers
 * the errors of all files under a root and must not wake any component, and UnusedKinds lists the
 * registered kinds that no file names. The first is tried on fixture files from the source tree,
 * the second on files written into a temporary root.
 */
#include "content_fixture.h"

#include <gmock/gmock.h>

namespace vek::engine::test {
namespace {

using testing::ElementsAre;

TEST(ValidateContent, ReportsErrorsOfEveryFileOnceWithoutRunningHooks) {
    TypeRegistry registry;
    RegisterTestTypes(registry);
    // This test does not use the fixture that clears the shared hook list, so it clears the list
    // itself.
    ProbeHooks().clear();
    const std::vector<ContentError> errors =
        ValidateContent(std::filesystem::path(VEK_SOURCE_DIR) / "tests/engine/content/fixtures/validate", registry);
    std::vector<std::string> text;
    for (const ContentError& e : errors) text.push_back(e.ToString());
    // The order is part of the expectation. The broken skill's own errors appear once, and the
    // scene using it adds a single "has errors" entry. In Spike the unknown component type
    // precedes the unresolved path, although the path stands earlier in the file.
    EXPECT_THAT(
        text,
        ElementsAre(
            "misc/Gadget.yaml:1:7: type: unknown asset type 'Gadget'",
            "skills/Broken.yaml:4:1: title: duplicate key 'title'", "skills/Broken.yaml:2:5: ID: must be positive",
            "scenes/Broken.yaml:5:16: Hero/Probe.skill: asset 'skills/Broken.yaml' has errors",
            "scenes/Broken.yaml:6:15: Hero/Probe.camp: unknown Camp 'Neutral' (one of: Friendly, Enemy, Bullet)",
            "templates/Spike.yaml:5:11: Spike.components[1].type: unknown component type 'Missing'",
            "templates/Spike.yaml:4:13: Spike/Probe.target: no object at path 'Tip'"));
    EXPECT_TRUE(ProbeHooks().empty()) << testing::PrintToString(ProbeHooks());
}

TEST(ValidateContent, MissingRootIsAnError) {
    TypeRegistry registry;
    // The error concerns no place in a file, so row and column are 0 and the field is empty.
    EXPECT_THAT(ValidateContent("/nonexistent/vek-content", registry),
                ElementsAre(ContentError{"/nonexistent/vek-content", 0, 0, "", "content root not found"}));
}

using UnusedKindsTest = ContentTest;

// Only a `type:` key names a kind, at any depth and in any file (broken ones too); other text
// that happens to spell a kind's name does not, and enumerations and structs are never listed.
TEST_F(UnusedKindsTest, ListsRegisteredKindsNoFileNamesByType) {
    // Together the two files name Sequence, MoveClip and Skill. AttackClip appears only as a
    // title, and Gadget is not registered, so neither affects the result.
    Write("sequences/Walk.yaml", "type: Sequence\nclips:\n  - {type: MoveClip, start: 1}\n");
    Write("skills/Odd.yaml", "type: Skill\ntitle: AttackClip\nnote: {deep: [{type: Gadget}]}\n");
    EXPECT_THAT(UnusedKinds(root_, registry_), ElementsAre("AttackClip", "Probe"));

    // AttackClip is not a component, but naming it after a type key is enough to count as use.
    Write("scenes/Arena.yaml", "objects:\n  - name: A\n    components: [{type: Probe}, {type: AttackClip}]\n");
    EXPECT_THAT(UnusedKinds(root_, registry_), testing::IsEmpty());
}

}  // namespace
}  // namespace vek::engine::test
