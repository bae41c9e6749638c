/*
 * Checks that faulty content is refused with an error that names file, line, column and field. A
 * table of small faults drives one parameterised test, which wraps each fragment in a scene, loads
 * it and looks for the expected text. Further tests compare whole error lists, including their
 * order. The rest feed in files that are too deep, too large or malformed for the YAML library and
 * expect a single error at the place where reading stopped. In the scene tests a failed load must
 * also leave the world empty.
 */
#include "content_fixture.h"

#include <fmt/format.h>
#include <gmock/gmock.h>

#include <algorithm>

namespace vek::engine::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

struct ErrorCase {
    // Becomes part of the test's name, so it must be unique and made of letters, digits and
    // underscores only, as GoogleTest requires.
    const char* name;
    // Indentation and a final newline matter, because the text is pasted into the scene unchanged.
    std::string probeFields;  // lines under one Probe component of object "Player" (scenes/Case.yaml line 5 on)
    // Errors about a value point at the value, and errors about an unknown or duplicate key point
    // at the key. With eight spaces of indentation, the value of `hp: ` is at column 13 and the
    // key itself at column 9.
    std::string where;        // "file:line:column: field"
    std::string message;      // part of the message
};

// Scene text with `fields` placed under a Probe on Player (first field on line 5, column 9), and a
// second object "Other" without a Probe after it.
std::string CaseScene(const std::string& fields) {
    // The indentation of `fields` decides where it lands. Eight spaces continue the Probe, six
    // with a dash start the next component, components[1], and two with a dash start another
    // object, objects[1], leaving the Probe without fields. Other then comes last, which lets
    // references to it point forward in the file.
    return "objects:\n  - name: Player\n    components:\n      - type: Probe\n" + fields + "  - name: Other\n";
}

// Joins the content fixture with the table row, so each row runs as its own test with a newly
// built fixture.
class ContentErrorsTest : public ContentTest, public testing::WithParamInterface<ErrorCase> {};

TEST_P(ContentErrorsTest, ReportsFileLineColumnAndField) {
    const ErrorCase& c = GetParam();
    // An ID of 0 breaks the skill's own rule. A scene that refers to this file gets two errors,
    // one at the ID in here and one at the referring field, and the table has a row for each.
    Write("skills/Bad.yaml", "type: Skill\nID: 0\n");
    Write("skills/Good.yaml", "type: Skill\nID: 1\n");
    // A sibling of the content root, so `skills/../../outside/x.yaml` leads to a file that does
    // exist. The refusal is then due to leaving the root and not to a missing file.
    std::filesystem::create_directories(root_.parent_path() / "outside");
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // anything reads it.
    std::ofstream(root_.parent_path() / "outside" / "x.yaml") << "type: Skill\nID: 1\n";
    // The link's own path lies inside the root and only its target is outside, so it takes
    // resolving the link to notice. The call throws if the link already exists, so the root has to
    // be new for each row.
    std::filesystem::create_symlink(root_.parent_path() / "outside" / "x.yaml", root_ / "skills" / "Link.yaml");
    Write("scenes/Case.yaml", CaseScene(c.probeFields));

    SceneBuild build = LoadScene(world_, assets_, "Case");
    // One error anywhere must leave no roots and no objects, including Other, which has no fault
    // of its own.
    EXPECT_TRUE(build.roots.empty());
    EXPECT_EQ(world_.ObjectCount(), 0u);
    std::vector<std::string> errors = Strings(build.errors);
    // For the first row this gives `scenes/Case.yaml:5:13: Player/Probe.hp: expected an integer,
    // found 'hello'`. A row without a field name, such as the one for broken UTF-8, has just the
    // position before the message.
    const std::string expected = c.where + ": " + c.message;
    // Looks for the text among all errors, since one fault may cause more than one. The exact
    // lists are checked by the tests further down.
    EXPECT_THAT(errors, testing::Contains(HasSubstr(expected))) << testing::PrintToString(errors);
    for (const std::string& e : errors) EXPECT_FALSE(e.empty());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Cases, ContentErrorsTest, testing::Values(
    ErrorCase{"WrongYamlType", "        hp: hello\n",
              "scenes/Case.yaml:5:13: Player/Probe.hp", "expected an integer, found 'hello'"},
    ErrorCase{"QuotedNumber", "        hp: \"5\"\n",
              "scenes/Case.yaml:5:13: Player/Probe.hp", "expected an integer, found the string \"5\""},
    ErrorCase{"ListWhereNumber", "        speed: [1]\n",
              "scenes/Case.yaml:5:16: Player/Probe.speed", "expected a number, found a list"},
    ErrorCase{"UnknownField", "        hp: 1\n        hpp: 3\n",
              "scenes/Case.yaml:6:9: Player/Probe.hpp", "unknown field of Probe"},
    ErrorCase{"UnknownEnumName", "        camp: Neutral\n",
              "scenes/Case.yaml:5:15: Player/Probe.camp", "unknown Camp 'Neutral' (one of: Friendly, Enemy, Bullet)"},
    ErrorCase{"UndeclaredEnumNumber", "        camp: 7\n",
              "scenes/Case.yaml:5:15: Player/Probe.camp", "7 is not a declared Camp value"},
    ErrorCase{"UnknownFlagInSet", "        senses: [See, Taste]\n",
              "scenes/Case.yaml:5:23: Player/Probe.senses[1]", "unknown Senses 'Taste' (one of: See, Hear, Smell, All)"},
    ErrorCase{"NumberOfNoFlagSet", "        senses: 4\n",
              "scenes/Case.yaml:5:17: Player/Probe.senses", "4 is not a combination of Senses flags (1, 2, 8)"},
    ErrorCase{"NegativeFlagSet", "        senses: -1\n",
              "scenes/Case.yaml:5:17: Player/Probe.senses", "-1 is not a combination of Senses flags"},
    ErrorCase{"MappingAsFlagSet", "        senses: {See: 1}\n",
              "scenes/Case.yaml:5:17: Player/Probe.senses", "expected a Senses name or number, found a mapping"},
    ErrorCase{"ListElement", "        list: [1, x, 3]\n",
              "scenes/Case.yaml:5:19: Player/Probe.list[1]", "expected an integer, found 'x'"},
    ErrorCase{"StructInList", "        stats:\n          - hp: 1\n          - hp: 2\n            mana: 3\n",
              "scenes/Case.yaml:8:13: Player/Probe.stats[1].mana", "unknown field of Stats"},
    ErrorCase{"MapValue", "        table: {a: 1, b: no}\n",
              "scenes/Case.yaml:5:26: Player/Probe.table[b]", "expected a number, found 'no'"},
    ErrorCase{"ShortVector", "        offset: [1, 2]\n",
              "scenes/Case.yaml:5:17: Player/Probe.offset", "expected [x, y, z]"},
    ErrorCase{"BadCurveKey", "        curve: [[0, 1], [1]]\n",
              "scenes/Case.yaml:5:25: Player/Probe.curve[1]", "expected a key [time, value]"},
    ErrorCase{"MissingObjectPath", "        target: /Nobody\n",
              "scenes/Case.yaml:5:17: Player/Probe.target", "no object at path '/Nobody'"},
    ErrorCase{"TargetLacksComponent", "        buddy: /Other\n",
              "scenes/Case.yaml:5:16: Player/Probe.buddy", "object '/Other' has no Probe"},
    ErrorCase{"RelativePathAboveRoot", "        target: ../..\n",
              "scenes/Case.yaml:5:17: Player/Probe.target", "no object at path '../..'"},
    ErrorCase{"AssetOutsideRootByDots", "        skill: ../x.yaml\n",
              "scenes/Case.yaml:5:16: Player/Probe.skill", "content path '../x.yaml' leaves the content root"},
    ErrorCase{"AssetOutsideRootDeeper", "        skill: skills/../../outside/x.yaml\n",
              "scenes/Case.yaml:5:16: Player/Probe.skill", "content path 'skills/../../outside/x.yaml' leaves the content root"},
    ErrorCase{"AssetAbsolutePath", "        skill: /etc/passwd\n",
              "scenes/Case.yaml:5:16: Player/Probe.skill", "absolute path '/etc/passwd' is not allowed"},
    ErrorCase{"AssetSymlinkOut", "        skill: skills/Link.yaml\n",
              "scenes/Case.yaml:5:16: Player/Probe.skill", "content path 'skills/Link.yaml' resolves outside the content root"},
    ErrorCase{"MissingAssetFile", "        skill: skills/None.yaml\n",
              "scenes/Case.yaml:5:16: Player/Probe.skill", "file 'skills/None.yaml' not found"},
    ErrorCase{"ValidatorInReferencedAsset", "        skill: skills/Bad.yaml\n",
              "skills/Bad.yaml:2:5: ID", "must be positive"},
    ErrorCase{"ReferencedAssetFailureAtField", "        skill: skills/Bad.yaml\n",
              "scenes/Case.yaml:5:16: Player/Probe.skill", "asset 'skills/Bad.yaml' has errors"},
    ErrorCase{"UnknownComponentType", "      - type: Nope\n",
              "scenes/Case.yaml:5:15: Player.components[1].type", "unknown component type 'Nope'"},
    ErrorCase{"ComponentWithoutType", "      - hp: 3\n",
              "scenes/Case.yaml:5:9: Player.components[1].type", "a component needs `type:`"},
    ErrorCase{"DuplicateFieldKey", "        hp: 1\n        hp: 2\n",
              "scenes/Case.yaml:6:9: objects[0].components[0].hp", "duplicate key 'hp'"},
    ErrorCase{"DuplicateMapKey", "        table:\n          a: 1\n          a: 2\n",
              "scenes/Case.yaml:7:11: objects[0].components[0].table.a", "duplicate key 'a'"},
    ErrorCase{"DuplicateKeyOfReferenceList", "        targets: [/Other]\n        targets: [/Other, /Other, /Other]\n",
              "scenes/Case.yaml:6:9: objects[0].components[0].targets", "duplicate key 'targets'"},
    ErrorCase{"AliasInsideItsOwnList", "        list: &a [1, *a]\n",
              "scenes/Case.yaml:5:15: objects[0].components[0].list[1]", "an alias refers to a value that contains it"},
    ErrorCase{"AliasInsideItsOwnMapping", "        table: &t {a: 1, b: {c: *t}}\n",
              "scenes/Case.yaml:5:16: objects[0].components[0].table.b.c", "an alias refers to a value that contains it"},
    ErrorCase{"NotUtf8", "        title: caf\xe9\n",
              "scenes/Case.yaml:5:19", "not valid UTF-8 (byte 0xE9): content files are UTF-8 text"},
    ErrorCase{"YamlSyntax", "        list: [1, 2\n",
              "scenes/Case.yaml:6:9", "end of sequence flow not found"},
    ErrorCase{"LayerOutOfRange", "  - name: Layered\n    layer: 40\n",
              "scenes/Case.yaml:6:12: Layered.layer", "layer 40 is outside 0..31"},
    ErrorCase{"ZeroScale", "  - name: Flat\n    scale: [1, 0, 1]\n",
              "scenes/Case.yaml:6:12: Flat.scale", "every component of a scale must be above 0"},
    ErrorCase{"NegativeScaleOnATemplate", "  - template: templates/None.yaml\n    scale: [-1, 1, 1]\n",
              "scenes/Case.yaml:6:12: objects[1].scale", "every component of a scale must be above 0"},
    ErrorCase{"UnknownObjectKey", "  - name: Odd\n    colour: red\n",
              "scenes/Case.yaml:6:5: Odd.colour", "unknown key of an object entry"},
    ErrorCase{"NamelessObject", "  - tag: Foo\n",
              "scenes/Case.yaml:5:5: objects[1]", "an object entry needs `name:`"},
    ErrorCase{"PersistentChild", "  - name: Root\n    children:\n      - name: Kid\n        persistent: true\n",
              "scenes/Case.yaml:8:21: Root/Kid.persistent", "only root objects can be persistent"},
    ErrorCase{"MissingTemplate", "  - template: templates/None.yaml\n",
              "scenes/Case.yaml:5:15: objects[1].template", "file 'templates/None.yaml' not found"},
    ErrorCase{"KeyBesideTemplate", "  - template: templates/None.yaml\n    tag: Foo\n",
              "scenes/Case.yaml:6:5: objects[1].tag", "cannot be combined with `template:`"}),
    [](const testing::TestParamInfo<ErrorCase>& info) { return std::string(info.param.name); });
// clang-format on

TEST_F(ContentTest, ReportsEveryErrorOfAFileInOrder) {
    // Two objects with several faults each, so that the load has to go on past a bad field, a bad
    // object and a bad reference.
    Write("scenes/Many.yaml", R"(objects:
  - name: A
    components:
      - type: Probe
        hp: x
        flying: maybe
        target: /Ghost
  - name: B
    layer: -1
    components:
      - type: Probe
        camp: 9
)");
    SceneBuild build = LoadScene(world_, assets_, "Many");
    EXPECT_THAT(Strings(build.errors),
                ElementsAre("scenes/Many.yaml:5:13: A/Probe.hp: expected an integer, found 'x'",
                            "scenes/Many.yaml:6:17: A/Probe.flying: expected true or false, found 'maybe'",
                            "scenes/Many.yaml:9:12: B.layer: layer -1 is outside 0..31",
                            "scenes/Many.yaml:12:15: B/Probe.camp: 9 is not a declared Camp value",
                            "scenes/Many.yaml:7:17: A/Probe.target: no object at path '/Ghost'"));
    EXPECT_EQ(world_.ObjectCount(), 0u);
}

TEST_F(ContentTest, AnEmptyEntryInAListOfKindsIsAnErrorAndNeverAnEmptyValue) {
    // Two spellings of null, each of which must be reported at its own line and index. The good
    // clip before them shows that the index counts all entries.
    Write("seqs/Holes.yaml", "type: Sequence\nclips:\n  - {type: AttackClip, damage: 2}\n  - ~\n  - null\n");
    std::vector<ContentError> errors;
    EXPECT_FALSE(assets_.Load<Sequence>("seqs/Holes.yaml", errors));
    EXPECT_THAT(Strings(errors), ElementsAre(HasSubstr("seqs/Holes.yaml:4:5: clips[1]: an empty entry"),
                                             HasSubstr("seqs/Holes.yaml:5:5: clips[2]: an empty entry")));
}

TEST_F(ContentTest, ADocumentReadersCouldNotWalkIsRefusedAsAWhole) {
    // The lowest level has ten plain values, and each level above repeats the one below ten times.
    // The text stays a few hundred bytes long while a reader following the aliases would visit
    // about 10^8 nodes.
    std::string bomb = "type: Skill\nl0: &l0 [x, x, x, x, x, x, x, x, x, x]\n";
    for (int i = 1; i < 8; ++i) {  // ten times more nodes at every level: 10^8 in all
        // Refers to the level just written, because YAML requires an anchor to come before its
        // aliases.
        const std::string below = "*l" + std::to_string(i - 1);
        bomb += fmt::format("l{0}: &l{0} [{1}, {1}, {1}, {1}, {1}, {1}, {1}, {1}, {1}, {1}]\n", i, below);
    }
    // With 200 brackets this is past the limit of 128 levels but still small and well formed, so
    // only its depth can be the reason for refusing it.
    Write("skills/Deep.yaml", "type: Skill\ntable: " + std::string(200, '[') + std::string(200, ']') + "\n");
    Write("skills/Bomb.yaml", bomb);
    const std::pair<const char*, const char*> cases[] = {
        {"skills/Deep.yaml", "nested more than 128 levels deep"},
        {"skills/Bomb.yaml", "aliases expand the document beyond what its size allows"},
    };
    for (const auto& [file, error] : cases) {
        std::vector<ContentError> errors;
        EXPECT_FALSE(assets_.Load<Skill>(file, errors));
        // Exactly one error. Neither text has an ID, which the skill's own check would report, so
        // the match also shows that the fields were not read at all.
        EXPECT_THAT(Strings(errors), ElementsAre(HasSubstr(error)));
    }
}

// Beyond what the YAML parser itself would recurse through, in every form nesting takes, and
// beyond the size limits: one error at the line where the file goes too far, never a crash.
TEST_F(ContentTest, DeepAndHugeFilesAreRefusedAtTheLineWhereTheyGoTooFar) {
    std::string blocks = "type: Skill\ntable:\n";
    for (int i = 0; i < 600; ++i) blocks += std::string(2 * i, ' ') + "- \n";
    // The loop below runs until this is longer than the size limit, so the limit falls inside
    // these short lines and not in the long comment added to them later.
    std::string lines = "type: Skill\n";
    while (lines.size() <= kMaxContentFileBytes) lines += "title: x\n";
    std::string braces = "type: Skill\n\ntable:\n";
    for (int i = 0; i < 100'000; ++i) braces += " {\n";
    std::string dashes = "type: Skill\ntable:\n  ";
    for (int i = 0; i < 2000; ++i) dashes += "- ";
    // The file's own mapping is the first level: the 128th bracket or dash is one too many.
    const std::string deep = fmt::format("nested more than {} levels deep", kMaxContentDepth);
    // Each row gives the start of the one error expected. In the first, `table: ` takes up seven
    // columns, so the first bracket is at column 8 and the 128th at column 135.
    const struct {
        std::string file, text, error;
    } cases[] = {
        {"skills/Flow.yaml", "type: Skill\ntable: " + std::string(5000, '[') + std::string(5000, ']'),
         "skills/Flow.yaml:2:135: " + deep},
        {"skills/Open.yaml", braces, "skills/Open.yaml:130:2: " + deep},
        {"skills/Dashes.yaml", dashes, "skills/Dashes.yaml:3:257: " + deep},
        {"skills/Blocks.yaml", blocks, "skills/Blocks.yaml:130:255: " + deep},
        {"skills/Anchors.yaml",
         "type: Skill\ntable: " +
             [] {
                 // An anchor before every bracket makes the brackets unevenly spaced, so that row
                 // checks only the line and not the column.
                 std::string anchored;
                 for (int i = 0; i < 1000; ++i) anchored += fmt::format("&a{} [", i);
                 return anchored + std::string(1000, ']');
             }(),
         "skills/Anchors.yaml:2:"},
        {"skills/Long.yaml", "type: Skill\ntitle: " + std::string(kMaxContentLineBytes, 'x') + "\n",
         fmt::format("skills/Long.yaml:2:{}: a line longer than", kMaxContentLineBytes + 1)},
        {"skills/Huge.yaml", lines + std::string(10 << 20, '#'),
         fmt::format("skills/Huge.yaml:{}:",
                     1 + std::count(lines.begin(), lines.begin() + kMaxContentFileBytes, '\n'))},
    };
    for (const auto& c : cases) {
        Write(c.file, c.text);
        std::vector<ContentError> errors;
        EXPECT_FALSE(assets_.Load<Skill>(c.file, errors));
        // A single error for each file, so nothing after the place of refusal may be read and
        // reported as well.
        EXPECT_THAT(Strings(errors), ElementsAre(HasSubstr(c.error))) << c.file;
    }
}

// The YAML library loops for ever, growing, when it reads a document list that has a ',' outside
// brackets: such a file is refused at that place instead.
TEST_F(ContentTest, AStrayCommaIsRefusedWhereTheYamlLibraryWouldLoopForEver) {
    // The columns count leading spaces, so four of them put the comma at column 5. In the last row
    // the first document is good and the comma opens the second one, and the comma is what must be
    // reported.
    const std::pair<std::string, std::string> cases[] = {
        {",]", "skills/Comma.yaml:1:1: a token that belongs to no value"},
        {"    , 1.2]}}", "skills/Comma.yaml:1:5: a token that belongs to no value"},
        {"type: Skill\nID: 1\n---\n,}\n", "skills/Comma.yaml:4:1: a token that belongs to no value"},
    };
    for (const auto& [text, error] : cases) {
        Write("skills/Comma.yaml", text);
        std::vector<ContentError> errors;
        // The rows share one path, and a failed load is remembered for its path, so the fixture's
        // own cache would repeat the first row's error.
        Assets assets(root_, registry_);  // a fresh cache for each text
        EXPECT_FALSE(assets.Load<Skill>("skills/Comma.yaml", errors));
        EXPECT_THAT(Strings(errors), ElementsAre(HasSubstr(error))) << text;
    }
}

TEST_F(ContentTest, ValidatorReportsAtRecordWhenFieldIsAbsent) {
    Write("skills/NoId.yaml", "# no ID\ntype: Skill\ntitle: Unnamed\n");
    std::vector<ContentError> errors;
    EXPECT_FALSE(assets_.Load<Skill>("skills/NoId.yaml", errors));
    // There is no ID value to point at, so the error takes the place where the record begins. When
    // the field is present, as in `ID: 0`, the same message points at the value instead.
    EXPECT_THAT(Strings(errors), ElementsAre("skills/NoId.yaml:2:1: ID: must be positive"));
}

TEST(ContentErrorText, FormatsWithAndWithoutPosition) {
    // Needs no files, so this test does without the content fixture.
    EXPECT_EQ((ContentError{"a.yaml", 3, 7, "X.y", "bad"}).ToString(), "a.yaml:3:7: X.y: bad");
    EXPECT_EQ((ContentError{"a.yaml", 0, 0, "", "cannot read the file"}).ToString(), "a.yaml: cannot read the file");
}

}  // namespace
}  // namespace vek::engine::test
