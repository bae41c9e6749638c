/*
 * Writes small YAML scenes and templates into a temporary content root, builds them into a World
 * and compares the objects, references, hook order and error texts with what the YAML says. Scenes
 * come in through LoadScene or the world's own scene loader, templates through Instantiate, and
 * CheckTemplate and CheckScene report errors without a world being passed in. The hook list shared
 * by all probes shows whether and when components woke, so tests clear it after set-up that wakes
 * a probe. Expected errors carry the row and column of the YAML value, so editing a literal's
 * layout changes the expected strings.
 */
#include "content_fixture.h"

#include <gmock/gmock.h>

namespace vek::engine::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

class SceneBuilderTest : public ContentTest {
protected:
    void SetUp() override {
        // The sound path takes a detour on purpose, so that a test can see it normalised.
        Write("skills/Slash.yaml", "type: Skill\nID: 7\ntitle: Slash\nsound: audio/../audio/slash.wav\n");
        Write("audio/slash.wav", "");
        // Tip is a path relative to the Bullet object, so it names the child below. That child has
        // no Probe, which the build check test relies on.
        Write("templates/Bullet.yaml", R"(name: Bullet
tag: Projectile
components:
  - type: Probe
    hp: 1
    target: Tip
children:
  - name: Tip
)");
    }
};

TEST_F(SceneBuilderTest, BuildsObjectsFieldsAndReferencesBeforeAwake) {
    // The text starts right after the opening parenthesis, so the file has no blank first row.
    // Player refers to Boss and Head before either is declared, which works only if references are
    // bound after the objects exist.
    Write("scenes/Arena.yaml", R"(objects:
  - name: Player
    tag: Player
    layer: 8
    persistent: true
    position: [1, 2, 3]
    rotation: [0, 90, 0]
    scale: [2, 2, 2]
    components:
      - type: Probe
        hp: 42
        speed: 2.5
        weight: 0.25
        flying: true
        title: Hero
        camp: 1
        list: [3, 1, 2]
        offset: [0.5, 0, -1]
        facing: [0, 180, 0]
        curve: [[0, 0], [1, 10, 0, 0]]
        target: /Boss
        buddy: /Boss/Head
        skill: skills/Slash.yaml
        stats: [{hp: 3}, {hp: 4, speed: 0.5}]
        table: {a: 1.5, b: 2}
        maybe: 9
    children:
      - name: Hand
        active: false
        components:
          - type: Probe
            target: ..
            skill: skills/./Slash.yaml
  - name: Boss
    components:
      - type: Probe
        camp: Enemy
        target: Head
    children:
      - name: Head
        components:
          - type: Probe
            buddy: .
  - name: Shot
    template: templates/Bullet.yaml
    position: [0, 0, 5]
)");
    // The scene is given by bare name, and Arena stands for scenes/Arena.yaml.
    SceneBuild build = LoadScene(world_, assets_, "Arena");
    // The test stops here on failure, because the lines below dereference objects that would be
    // missing.
    ASSERT_TRUE(build.Ok()) << testing::PrintToString(Strings(build.errors));
    // Only Player, Boss and Shot are roots; Hand, Head and Tip hang below them.
    ASSERT_EQ(build.roots.size(), 3u);

    Object* player = world_.Find("/Player");
    ASSERT_NE(player, nullptr);
    EXPECT_TRUE(player->CompareTag("Player"));
    EXPECT_EQ(player->Layer(), 8);
    EXPECT_TRUE(player->Persistent());
    EXPECT_EQ(player->GetTransform().LocalPosition(), Vec3(1, 2, 3));
    // Compared with a tolerance because the rotation need not come back from its conversions as
    // exactly 90.
    EXPECT_NEAR(player->GetTransform().LocalEulerAngles().y, 90.0f, 1e-3f);
    EXPECT_EQ(player->GetTransform().LocalScale(), Vec3(2, 2, 2));

    auto* p = player->GetComponent<Probe>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->hp, 42);
    EXPECT_FLOAT_EQ(p->speed, 2.5f);
    EXPECT_DOUBLE_EQ(p->weight, 0.25);
    EXPECT_TRUE(p->flying);
    EXPECT_EQ(p->title, "Hero");
    EXPECT_EQ(p->camp, Camp::Enemy);  // by number
    EXPECT_THAT(p->list, ElementsAre(3, 1, 2));
    EXPECT_EQ(p->offset, Vec3(0.5f, 0.0f, -1.0f));
    EXPECT_NEAR(QuatToEuler(p->facing).y, 180.0f, 1e-3f);
    ASSERT_EQ(p->curve.Keys().size(), 2u);
    // At a key's own time the curve gives that key's value: the key [1, 10, 0, 0] yields 10 at
    // time 1.
    EXPECT_FLOAT_EQ(p->curve.Evaluate(1.0f), 10.0f);
    EXPECT_EQ(p->target.Get(), world_.Find("/Boss"));
    // The path names an object, but the field is a Weak<Probe>, so it binds to the Probe on that
    // object.
    EXPECT_EQ(p->buddy.Get(), world_.Find("/Boss/Head")->GetComponent<Probe>());
    ASSERT_TRUE(p->skill);
    EXPECT_EQ(p->skill->title, "Slash");
    EXPECT_EQ(p->skill->sound.Path(), "audio/slash.wav");
    ASSERT_EQ(p->stats.size(), 2u);
    EXPECT_EQ(p->stats[0].hp, 3);
    EXPECT_FLOAT_EQ(p->stats[0].speed, 1.0f);  // unwritten: default initialiser
    EXPECT_FLOAT_EQ(p->stats[1].speed, 0.5f);
    EXPECT_FLOAT_EQ(p->table.at("b"), 2.0f);
    EXPECT_EQ(p->maybe, 9);
    EXPECT_EQ(p->targetAtAwake, "Boss");
    EXPECT_TRUE(p->buddyAtAwake);

    // Relative paths: ".." is the parent, "." the object itself, a name a child.
    Object* hand = world_.Find("/Player/Hand");
    ASSERT_NE(hand, nullptr);
    EXPECT_FALSE(hand->ActiveSelf());
    auto* handProbe = hand->GetComponent<Probe>();
    EXPECT_EQ(handProbe->target.Get(), player);
    // The two files spell the path differently, skills/Slash.yaml and skills/./Slash.yaml, yet
    // both must reach the same instance, hence the pointer comparison.
    EXPECT_EQ(handProbe->skill.Get(), p->skill.Get());  // one shared asset
    EXPECT_EQ(handProbe->hp, 5);                        // default kept
    EXPECT_EQ(world_.Find("/Boss")->GetComponent<Probe>()->target.Get(), world_.Find("/Boss/Head"));
    auto* head = world_.Find("/Boss/Head")->GetComponent<Probe>();
    EXPECT_EQ(head->buddy.Get(), head);

    // A template in the scene keeps its name unless overridden, and its own relative reference.
    Object* shot = world_.Find("/Shot");
    ASSERT_NE(shot, nullptr);
    // The tag comes from the template, while the name Shot and the position come from the scene
    // entry.
    EXPECT_TRUE(shot->CompareTag("Projectile"));
    EXPECT_EQ(shot->GetTransform().LocalPosition(), Vec3(0, 0, 5));
    // The template's path Tip still resolves although its root has been renamed, because it is
    // relative to the object and does not contain the root's name.
    EXPECT_EQ(shot->GetComponent<Probe>()->target.Get(), world_.Find("/Shot/Tip"));

    // Hooks ran once the batch ended, in creation order; the inactive Hand did not wake.
    EXPECT_THAT(ProbeHooks(), ElementsAre("Player:Awake", "Player:OnEnable", "Boss:Awake", "Boss:OnEnable",
                                          "Head:Awake", "Head:OnEnable", "Shot:Awake", "Shot:OnEnable"));
}

TEST_F(SceneBuilderTest, FailedSceneLeavesNothingAndRunsNoHook) {
    // Survivor is persistent, so it should outlast the attempt to load the next scene.
    Write("scenes/Keep.yaml", "objects:\n  - name: Survivor\n    persistent: true\n    components: [{type: Probe}]\n");
    // Two faults sit in different objects, the hp of B and the camp of C, so the second is found
    // only if the build goes on after the first. The references between A, B and C are valid and
    // add no error.
    Write("scenes/Bad.yaml", R"(objects:
  - name: A
    components:
      - type: Probe
        target: /B
  - name: B
    components:
      - type: Probe
        hp: lots
    children:
      - template: templates/Bullet.yaml
  - name: C
    components:
      - type: Probe
        buddy: /A
        camp: Neutral
)");
    // Loading goes through the world here, so a failure shows as a false result and as log entries
    // rather than as a SceneBuild.
    world_.SetSceneLoader(MakeSceneLoader(assets_));
    ASSERT_TRUE(world_.LoadSceneNow("Keep"));
    // Loading Keep woke Survivor. Its hooks are dropped, and the count below is taken with
    // Survivor already present.
    ProbeHooks().clear();
    const size_t before = world_.ObjectCount();

    // The capture has to exist before the failing load in order to see its messages.
    LogCapture log(world_.GetLog());
    EXPECT_FALSE(world_.LoadSceneNow("Bad"));
    // Checked without a Step in between: a failed scene is gone as soon as the call returns.
    EXPECT_EQ(world_.ObjectCount(), before);
    EXPECT_NE(world_.Find("/Survivor"), nullptr);
    EXPECT_EQ(world_.Find("/A"), nullptr);
    EXPECT_TRUE(ProbeHooks().empty()) << testing::PrintToString(ProbeHooks());
    // Every error of the file is logged, each with its place.
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "scenes/Bad.yaml:9:13: B/Probe.hp: expected an integer"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "scenes/Bad.yaml:16:15: C/Probe.camp: unknown Camp 'Neutral'"));

    // A frame gives any hook still queued for the discarded objects the chance to run, so the list
    // must stay empty after it too.
    world_.Step(1.0 / 60.0);
    EXPECT_TRUE(ProbeHooks().empty());
}

TEST_F(SceneBuilderTest, MissingSceneIsReported) {
    SceneBuild build = LoadScene(world_, assets_, "Nowhere");
    // The text after "file" is left open, so only the path and the scene name are fixed.
    EXPECT_THAT(Strings(build.errors), ElementsAre(HasSubstr("scenes/Nowhere.yaml: scene 'Nowhere': file")));
    // A name that climbs out of the scenes folder also fails.
    EXPECT_FALSE(LoadScene(world_, assets_, "../x").Ok());
}

TEST_F(SceneBuilderTest, ATemplateCheckedAloneLeavesSceneObjectsToTheScenesThatBuildIt) {
    // Two absolute paths fail for different reasons. /Hero lies outside the template and could be
    // supplied by a scene, whereas /Lure/Line lies under the template's own root, where no Line
    // exists.
    Write("templates/Lure.yaml", R"(name: Lure
components:
  - {type: Probe, target: /Hero}
children:
  - name: Hook
    components:
      - {type: Probe, target: /Lure/Line}
)");
    // The entry does not override the name, so the root is still called Lure and /Lure/Line keeps
    // its meaning in the scene.
    Write("scenes/Lonely.yaml", "objects:\n  - template: templates/Lure.yaml\n");
    // Both checks report this error, and in both it points into the template file, where the path
    // is written.
    const std::string missingLine = "templates/Lure.yaml:7:31: Lure/Hook/Probe.target: no object at path '/Lure/Line'";
    EXPECT_THAT(Strings(CheckTemplate(assets_, "templates/Lure.yaml")), ElementsAre(missingLine))
        << "its own root is checked, the scene's hero is not";
    // The scene is complete in itself, so a missing /Hero now counts as an error as well, and it
    // comes first.
    EXPECT_THAT(Strings(CheckScene(assets_, "scenes/Lonely.yaml")),
                ElementsAre("templates/Lure.yaml:3:27: Lure/Probe.target: no object at path '/Hero'", missingLine));
}

TEST_F(SceneBuilderTest, InstantiateClonesTemplateUnderParent) {
    Object& holder = world_.CreateObject("Pool");
    ProbeHooks().clear();
    // One clone gets a parent and the other becomes a root, so both forms of the call are covered.
    Object* a = Instantiate(world_, assets_, "templates/Bullet.yaml", &holder.GetTransform());
    Object* b = Instantiate(world_, assets_, "templates/Bullet.yaml");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->Name(), "Bullet(Clone)");
    EXPECT_EQ(a->GetTransform().Parent(), &holder.GetTransform());
    EXPECT_EQ(b->GetTransform().Parent(), nullptr);
    EXPECT_NE(a, b);
    // Each clone's reference points into its own copy.
    EXPECT_EQ(a->GetComponent<Probe>()->target.Get(), &a->GetTransform().Find("Tip")->GetObject());
    // The reference was already bound when Awake ran, as it is for scenes.
    EXPECT_EQ(a->GetComponent<Probe>()->targetAtAwake, "Tip");
    // No Step is made in this test, so the hooks run without waiting for a frame. The two clones
    // share a name, and each wakes and is enabled before the other starts.
    EXPECT_THAT(ProbeHooks(), ElementsAre("Bullet(Clone):Awake", "Bullet(Clone):OnEnable", "Bullet(Clone):Awake",
                                          "Bullet(Clone):OnEnable"));
}

TEST_F(SceneBuilderTest, FailedInstantiateLogsAndLeavesNoObjectAfterTheFrame) {
    Write("templates/Broken.yaml", "name: Broken\ncomponents:\n  - type: Probe\n    target: Missing\n");
    const size_t before = world_.ObjectCount();
    LogCapture log(world_.GetLog());
    EXPECT_EQ(Instantiate(world_, assets_, "templates/Broken.yaml"), nullptr);
    EXPECT_TRUE(
        log.Contains(LogLevel::Error, "templates/Broken.yaml:4:13: Broken/Probe.target: no object at path 'Missing'"));
    // Both spellings are looked up, so a leftover is found whether or not it had received the
    // (Clone) suffix.
    EXPECT_EQ(world_.Find("/Broken(Clone)"), nullptr);
    EXPECT_EQ(world_.Find("/Broken"), nullptr);
    // The object count is compared only after a frame, unlike for a failed scene, where it must
    // match at once.
    world_.Step(1.0 / 60.0);
    EXPECT_EQ(world_.ObjectCount(), before);
    EXPECT_TRUE(ProbeHooks().empty());

    // With a list passed in, the caller can read the errors directly. The path ../Broken.yaml is
    // refused because it leaves the content root.
    std::vector<ContentError> errors;
    EXPECT_EQ(Instantiate(world_, assets_, "../Broken.yaml", nullptr, &errors), nullptr);
    EXPECT_THAT(Strings(errors), ElementsAre(HasSubstr("leaves the content root")));
}

TEST_F(SceneBuilderTest, BuildChecksSeeBoundReferencesAndReportWithFileAndLine) {
    // A check that needs the assembled objects: the Probe's target must carry a Probe whose
    // skill has the same title; errors go to the field of the record and into the skill's file.
    std::vector<std::string> seen;
    // seen is captured by reference, so this check may run only while the test body is active.
    registry_.CheckBuilt<Probe>([&seen](const Probe& p, ValidationContext& v) {
        seen.push_back(p.GetObject().Name() + "->" + (p.target ? p.target->Name() : "none"));
        const Probe* other = p.target ? p.target->GetComponent<Probe>() : nullptr;
        // Returning here keeps the code below from dereferencing a null probe; the stats check is
        // skipped as well.
        if (!other) return v.Error("target", "has no Probe");
        if (other->skill && p.title != other->skill->title) {
            std::vector<ContentError> unused;
            // The skill's YAML document is fetched so that the error can point at the title inside
            // the skill's file rather than at the scene.
            const YAML::Node* skill = v.GetAssets()->Document(other->skill.Path(), unused);
            v.ErrorIn(other->skill.Path(), (*skill)["title"], "title",
                      "differs from the title of " + p.GetObject().Name());
        }
        // A record without stats gives a node that is not a sequence, so the check passes over it.
        if (const YAML::Node stats = content_detail::Member(v.Record(), "stats");
            stats.IsSequence() && stats.size() > 1)
            v.ErrorAt(stats[1], "stats[1]", "one entry at most");
    });
    // A targets B, whose skill is titled Slash, so the title Stab is a mismatch. B targets A,
    // which has no skill, so B fails only for its second stats entry. That entry has its own row,
    // so the expected position can tell it from the start of the list.
    Write("scenes/Checked.yaml", R"(objects:
  - name: A
    components:
      - {type: Probe, target: /B, title: Stab}
  - name: B
    components:
      - type: Probe
        title: Thrust
        target: /A
        skill: skills/Slash.yaml
        stats: [{hp: 1},
                {hp: 2}]
  - name: C
    components:
      - type: Probe
        target: /A/Nothing
  - template: templates/Bullet.yaml
)");
    SceneBuild build = LoadScene(world_, assets_, "Checked");
    EXPECT_FALSE(build.Ok());
    // C is visited although its reference failed to bind, so a check must cope with empty
    // references. The matcher leaves the visiting order open.
    EXPECT_THAT(seen, testing::UnorderedElementsAre("A->B", "B->A", "C->none", "Bullet->Tip"));
    // C gets two errors at the same place, one from binding the path and one from the check.
    // Bullet fails because Tip has no Probe, and its error points into the template file.
    EXPECT_THAT(Strings(build.errors), testing::UnorderedElementsAre(
                                           "scenes/Checked.yaml:16:17: C/Probe.target: no object at path '/A/Nothing'",
                                           "scenes/Checked.yaml:16:17: C/Probe.target: has no Probe",
                                           "scenes/Checked.yaml:12:17: B/Probe.stats[1]: one entry at most",
                                           "skills/Slash.yaml:3:8: title: differs from the title of A",
                                           "templates/Bullet.yaml:6:13: Bullet/Probe.target: has no Probe"));
    EXPECT_TRUE(ProbeHooks().empty()) << "the checks run before any hook";
}

TEST_F(SceneBuilderTest, TemplatesNestAndRefuseCycles) {
    // A template can build on another: the name and scale given here override, and the tag
    // Projectile is inherited from Bullet.
    Write("templates/Big.yaml", "template: templates/Bullet.yaml\nname: BigBullet\nscale: [3, 3, 3]\n");
    Object* big = Instantiate(world_, assets_, "templates/Big.yaml");
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(big->Name(), "BigBullet(Clone)");
    EXPECT_EQ(big->GetTransform().LocalScale(), Vec3(3, 3, 3));
    EXPECT_TRUE(big->CompareTag("Projectile"));

    // The file names itself as a child, which would expand without end. The build must stop with a
    // single error.
    Write("templates/Loop.yaml", "name: Loop\nchildren:\n  - template: templates/Loop.yaml\n");
    std::vector<ContentError> errors;
    EXPECT_EQ(Instantiate(world_, assets_, "templates/Loop.yaml", nullptr, &errors), nullptr);
    EXPECT_THAT(Strings(errors), ElementsAre(HasSubstr("includes itself")));
}

}  // namespace
}  // namespace vek::engine::test
