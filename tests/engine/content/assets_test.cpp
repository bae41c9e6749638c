/*
 * Checks how content files become shared assets and typed values. Tests write small YAML files
 * below the fixture's root, then load them through the asset cache or as a scene, and compare
 * either the values or the exact error text with its line and column. Loading goes from path to
 * cache to typed reader, and references inside an asset load further files in the same way. Load
 * adds to the error list it is given, so tests use a new list, clear it or expect the sum. The
 * last test replaces assets that are already held.
 */
#include "content_fixture.h"

#include <gmock/gmock.h>

#include <sstream>

namespace vek::engine::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

TEST_F(ContentTest, AssetIsLoadedOnceAndShared) {
    Write("skills/Slash.yaml", "type: Skill\nID: 3\ncosts: {mana: 2}\ncooldown: 1.5\n");
    std::vector<ContentError> errors;
    AssetRef<Skill> a = assets_.Load<Skill>("skills/Slash.yaml", errors);
    // The path is brought to its plain form before the cache is asked, so this detour finds the
    // same entry, and no directory `sub` has to exist.
    AssetRef<Skill> b = assets_.Load<Skill>("skills/sub/../Slash.yaml", errors);
    ASSERT_TRUE(errors.empty()) << testing::PrintToString(Strings(errors));
    ASSERT_TRUE(a);
    EXPECT_EQ(a.Get(), b.Get());
    EXPECT_EQ(b.Path(), "skills/Slash.yaml");
    EXPECT_EQ(a->costs.at("mana"), 2);
    EXPECT_EQ(a->cooldown, 1.5f);

    // A run-time change through the mutable accessor is seen by every holder.
    a.GetMutable()->ID = 99;
    EXPECT_EQ(b->ID, 99);

    // Edits on disk after the first load do not matter: the cache answers.
    Write("skills/Slash.yaml", "type: Skill\nID: oops\n");
    // The new text has an ID that is not a number, so reading the file again would have failed.
    EXPECT_EQ(assets_.Load<Skill>("skills/Slash.yaml", errors).Get(), a.Get());
    EXPECT_TRUE(errors.empty());
}

TEST_F(ContentTest, AssetFileShapeErrors) {
    Write("a/NoType.yaml", "ID: 1\n");
    Write("a/Unknown.yaml", "type: Gizmo\n");
    Write("a/List.yaml", "- 1\n");
    // A good asset of the wrong type. The mismatch is between the file and the caller, so its
    // error has no line or column, unlike the others.
    Write("a/Sequence.yaml", "type: Sequence\n");
    struct Case {
        const char* path;
        const char* expected;
    } cases[] = {
        {"a/NoType.yaml", "a/NoType.yaml:1:1: an asset file is a mapping whose `type:` names its asset type"},
        {"a/Unknown.yaml", "a/Unknown.yaml:1:7: type: unknown asset type 'Gizmo'"},
        {"a/List.yaml", "a/List.yaml:1:1: an asset file is a mapping whose `type:` names its asset type"},
        {"a/Sequence.yaml", "a/Sequence.yaml: is a Sequence asset, expected Skill"},
    };
    for (const Case& c : cases) {
        // A new list for each file, since the exact match below would also see errors left from
        // the one before.
        std::vector<ContentError> errors;
        EXPECT_FALSE(assets_.Load<Skill>(c.path, errors)) << c.path;
        EXPECT_THAT(Strings(errors), ElementsAre(c.expected)) << c.path;
    }
}

TEST_F(ContentTest, AssetCycleIsAnError) {
    Write("skills/A.yaml", "type: Skill\nID: 1\nnext: skills/B.yaml\n");
    Write("skills/B.yaml", "type: Skill\nID: 2\nnext: skills/A.yaml\n");
    std::vector<ContentError> errors;
    EXPECT_FALSE(assets_.Load<Skill>("skills/A.yaml", errors));
    EXPECT_THAT(Strings(errors), testing::Contains(HasSubstr("skills/B.yaml:3:7: next: 'skills/A.yaml' refers back")));
    // The failure is remembered for both files.
    std::vector<ContentError> again;
    // The new list shows that a remembered failure is reported again, not just returned as an
    // empty reference.
    EXPECT_FALSE(assets_.Load<Skill>("skills/B.yaml", again));
    EXPECT_FALSE(again.empty());
}

TEST_F(ContentTest, AssetPathMustExistInsideTheRoot) {
    // An empty file is enough here, as loading the skill needs only the file's path to be good.
    Write("audio/hit.wav", "");
    Write("skills/Ok.yaml", "type: Skill\nID: 1\nsound: ./audio/hit.wav\n");
    Write("skills/Missing.yaml", "type: Skill\nID: 1\nsound: audio/miss.wav\n");
    Write("skills/Folder.yaml", "type: Skill\nID: 1\nsound: audio\n");
    std::vector<ContentError> errors;
    // The stored path is the plain form, without the leading `./`.
    EXPECT_EQ(assets_.Load<Skill>("skills/Ok.yaml", errors)->sound.Path(), "audio/hit.wav");
    EXPECT_FALSE(assets_.Load<Skill>("skills/Missing.yaml", errors));
    EXPECT_FALSE(assets_.Load<Skill>("skills/Folder.yaml", errors));
    // Both failed loads added to the same list, in call order. The column is 8 because `sound: `
    // takes up seven characters.
    EXPECT_THAT(Strings(errors), ElementsAre("skills/Missing.yaml:3:8: sound: file 'audio/miss.wav' not found",
                                             "skills/Folder.yaml:3:8: sound: content path 'audio' is not a file"));
}

TEST_F(ContentTest, PolymorphicKindsReadByTypeName) {
    Write("sequences/Combo.yaml", R"(type: Sequence
clips:
  - type: AttackClip
    start: 0.5
    damage: 12
  - type: MoveClip
    velocity: [0, 0, 3]
  - type: Probe
)");
    std::vector<ContentError> errors;
    EXPECT_FALSE(assets_.Load<Sequence>("sequences/Combo.yaml", errors));
    EXPECT_THAT(
        Strings(errors),
        ElementsAre("sequences/Combo.yaml:8:11: clips[2].type: 'Probe' is not a registered kind for this field"));

    Write("sequences/Good.yaml",
          "type: Sequence\nclips:\n  - {type: AttackClip, start: 0.5, damage: 12}\n"
          "  - {type: MoveClip, velocity: [0, 0, 3]}\n");
    AssetRef<Sequence> good = assets_.Load<Sequence>("sequences/Good.yaml", errors);
    ASSERT_TRUE(good);
    // Stops the test here if the count is wrong, since the lines below index the list.
    ASSERT_EQ(good->clips.size(), 2u);
    // The list holds its elements through their base class; the cast shows that the object created
    // is really of the kind named in the file.
    auto* attack = dynamic_cast<AttackClip*>(good->clips[0].get());
    ASSERT_NE(attack, nullptr);
    EXPECT_EQ(attack->damage, 12);
    EXPECT_FLOAT_EQ(attack->start, 0.5f);
    auto* move = dynamic_cast<MoveClip*>(good->clips[1].get());
    ASSERT_NE(move, nullptr);
    EXPECT_EQ(move->velocity, Vec3(0, 0, 3));
}

TEST_F(ContentTest, RegistryReflection) {
    EXPECT_NE(dynamic_cast<MoveClip*>(registry_.CreateByName<Clip>("MoveClip").get()), nullptr);
    EXPECT_NE(dynamic_cast<Probe*>(registry_.CreateByName<Component>("Probe").get()), nullptr);
    EXPECT_NE(registry_.CreateByName<Skill>("Skill"), nullptr);
    // A name counts only together with the base asked for: Probe exists as a component, but asking
    // for it as a clip gives null, just as an unknown name does.
    EXPECT_EQ(registry_.CreateByName<Clip>("Probe"), nullptr);
    EXPECT_EQ(registry_.CreateByName<Clip>("Nothing"), nullptr);
    const TypeInfo* probe = registry_.Find("Probe");
    ASSERT_NE(probe, nullptr);
    EXPECT_TRUE(probe->IsComponent());
    // Looking up by C++ type and by name must lead to the same TypeInfo object, not to an equal
    // copy.
    EXPECT_EQ(registry_.Find<Probe>(), probe);
    EXPECT_NE(probe->FindField("target"), nullptr);
    EXPECT_FALSE(registry_.Find("Skill")->IsComponent());

    // Reading into an existing instance from any node, outside a scene: object references are
    // refused there.
    std::vector<ContentError> parse;
    std::istringstream text("hp: 4\nstats: [{hp: 1}]\ntarget: /X\n");
    YAML::Node node = ParseYaml(text, "inline.yaml", parse);
    ASSERT_TRUE(parse.empty());
    Probe p;
    LoadContext context(registry_, "inline.yaml");
    // The instance is passed beside its type information, so `p` must be of the type that `probe`
    // describes.
    ReadFields(context, node, *probe, &p);
    // The refused reference does not stop the other fields from being set.
    EXPECT_EQ(p.hp, 4);
    EXPECT_EQ(p.stats.at(0).hp, 1);
    EXPECT_THAT(Strings(context.Errors()),
                ElementsAre("inline.yaml:3:9: target: object references are only allowed in scenes and templates"));
}

TEST_F(ContentTest, CurveFormsAndScalarEdges) {
    // Keys may have two numbers or four, the last two being tangents. The quoted 123 must stay
    // text, and `~` leaves the optional field without a value.
    Write("scenes/Values.yaml", R"(objects:
  - name: A
    components:
      - type: Probe
        curve: {keys: [[0, 0, 1, 1], [2, 4]]}
        hp: +7
        speed: 1e-1
        title: "123"
        maybe: ~
)");
    SceneBuild build = LoadScene(world_, assets_, "Values");
    ASSERT_TRUE(build.Ok()) << testing::PrintToString(Strings(build.errors));
    auto* p = world_.Find("/A")->GetComponent<Probe>();
    ASSERT_EQ(p->curve.Keys().size(), 2u);
    EXPECT_FLOAT_EQ(p->curve.Keys()[0].outTangent, 1.0f);
    // Time 2 is the last key, so the result is that key's value.
    EXPECT_FLOAT_EQ(p->curve.Evaluate(2.0f), 4.0f);
    EXPECT_EQ(p->hp, 7);
    EXPECT_FLOAT_EQ(p->speed, 0.1f);
    EXPECT_EQ(p->title, "123");
    EXPECT_FALSE(p->maybe.has_value());

    // The integer is larger than 32 bits can hold, and `.nan` is valid YAML for a float but is not
    // accepted as a number here.
    Write("scenes/Edges.yaml", R"(objects:
  - name: A
    components:
      - type: Probe
        curve: {points: []}
        hp: 99999999999
        speed: .nan
)");
    EXPECT_THAT(
        Strings(LoadScene(world_, assets_, "Edges").errors),
        ElementsAre("scenes/Edges.yaml:5:17: A/Probe.curve.points: unknown field (a curve mapping has only `keys:`)",
                    "scenes/Edges.yaml:5:16: A/Probe.curve: a curve mapping needs `keys:`",
                    "scenes/Edges.yaml:6:13: A/Probe.hp: integer 99999999999 is out of range",
                    "scenes/Edges.yaml:7:16: A/Probe.speed: expected a number, found '.nan'"));
}

TEST_F(ContentTest, AFileHoldsOneDocument) {
    Write("skills/Two.yaml", "type: Skill\nID: 1\n---\ntype: Skill\nID: 2\n");
    // The second `---` is followed by nothing but a comment, so this file still holds only one
    // document.
    Write("skills/Ended.yaml", "type: Skill\nID: 1\n...\n---\n# nothing more\n");
    std::vector<ContentError> errors;
    EXPECT_FALSE(assets_.Load<Skill>("skills/Two.yaml", errors));
    EXPECT_THAT(Strings(errors),
                ElementsAre("skills/Two.yaml:4:1: a second YAML document: a content file holds one document"));
    errors.clear();
    EXPECT_TRUE(assets_.Load<Skill>("skills/Ended.yaml", errors));
    EXPECT_TRUE(errors.empty());
}

TEST_F(ContentTest, AFlagSetIsANameANumberOfFlagsOrAListOfThem) {
    // See is 1, Hear 2 and Smell 8, so All is 11. A list combines its entries bit by bit: [Hear,
    // 8, Hear] is 2 | 8 = 10, where adding them would give 12.
    const std::pair<const char*, int> cases[] = {
        {"Hear", 2}, {"All", 11}, {"0", 0}, {"9", 9}, {"[See, Smell]", 9}, {"[Hear, 8, Hear]", 10}, {"[]", 0},
    };
    int n = 0;
    for (const auto& [text, flags] : cases) {
        SCOPED_TRACE(text);
        const std::string scene = "Flags" + std::to_string(n++);  // documents are parsed once per path
        Write("scenes/" + scene + ".yaml", std::string("objects:\n  - name: A\n    components:\n      - type: Probe\n"
                                                       "        senses: ") +
                                               text + "\n");
        // A new world for each text, so that `/A` is the object just loaded and not one from an
        // earlier round.
        World world;
        SceneBuild build = LoadScene(world, assets_, scene);
        ASSERT_TRUE(build.Ok()) << testing::PrintToString(Strings(build.errors));
        EXPECT_EQ(static_cast<int>(world.Find("/A")->GetComponent<Probe>()->senses), flags);
    }
}

TEST_F(ContentTest, AReloadSwapsEveryChangedAssetInAtOnceOrNothing) {
    Write("skills/A.yaml", "type: Skill\nID: 1\nnext: skills/B.yaml\n");
    Write("skills/B.yaml", "type: Skill\nID: 2\n");
    std::vector<ContentError> errors;
    AssetRef<Skill> a = assets_.Load<Skill>("skills/A.yaml", errors);
    ASSERT_TRUE(errors.empty()) << testing::PrintToString(Strings(errors));
    // Plain pointers to the first versions, kept to tell later whether a holder still sees the
    // same object or a new one.
    const Skill* oldA = a.Get();
    const Skill* oldB = a->next.Get();

    struct Refused {
        const char* what;
        const char* a;
        const char* b;
        const char* error;
    };
    // In each row at least one of the two files would load by itself. The reload must still change
    // neither, since A and B have to stay consistent with each other.
    const Refused refused[] = {
        {"one bad file of two", "type: Skill\nID: 10\nnext: skills/B.yaml\n", "type: Skill\nID: x\n",
         "skills/B.yaml:2:5: ID"},
        {"a reference to a file read for the first time, which is bad", "type: Skill\nID: 10\nnext: skills/C.yaml\n",
         "type: Skill\nID: 20\n", "skills/C.yaml:2:5: ID"},
        {"another type", "type: Sequence\nclips: []\n", "type: Skill\nID: 20\n",
         "the running game holds this file as a Skill asset, now it is a Sequence one"},
    };
    // Never loaded so far and not named in the reload below; it is read only because the second
    // row's A refers to it.
    Write("skills/C.yaml", "type: Skill\nID: oops\n");
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.what);
        Write("skills/A.yaml", r.a);
        Write("skills/B.yaml", r.b);
        const Assets::ReloadReport report = assets_.Reload({"skills/A.yaml", "skills/B.yaml"});
        // Neither file may be listed, even where its own new text was good.
        EXPECT_TRUE(report.replaced.empty());
        EXPECT_THAT(Strings(report.errors), testing::Contains(HasSubstr(r.error)));
        // The same address, the old value and the old reference: the holder must not notice the
        // refused attempt.
        EXPECT_EQ(a.Get(), oldA);
        EXPECT_EQ(a->ID, 1);
        EXPECT_EQ(a->next.Get(), oldB);
    }

    // Fixed, the file that failed before loads as a first read, and every holder sees the new
    // versions while the old ones stay alive for what still points at them.
    Write("skills/C.yaml", "type: Skill\nID: 30\n");
    // B is not written again. On disk it still has the text from the last row above, whose ID of
    // 20 is checked at the end.
    Write("skills/A.yaml", "type: Skill\nID: 10\nnext: skills/C.yaml\n");
    const Assets::ReloadReport report = assets_.Reload({"skills/A.yaml", "skills/B.yaml", "skills/C.yaml"});
    ASSERT_TRUE(report.errors.empty()) << testing::PrintToString(Strings(report.errors));
    // C is listed too, although it had no earlier version that loaded.
    EXPECT_THAT(report.replaced, ElementsAre("skills/A.yaml", "skills/B.yaml", "skills/C.yaml"));
    EXPECT_EQ(a->ID, 10);
    // The holder's reference leads to the new A, and from there to C in place of B.
    EXPECT_EQ(a->next->ID, 30);
    // Reads through the old pointer, so a reload must not destroy or overwrite the version it
    // replaces.
    EXPECT_EQ(oldA->ID, 1);
    EXPECT_EQ(assets_.Load<Skill>("skills/B.yaml", errors)->ID, 20);
}

}  // namespace
}  // namespace vek::engine::test
