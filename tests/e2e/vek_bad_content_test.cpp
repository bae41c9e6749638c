// Content and input scripts that once crashed or slipped through `vek`: each is refused with the
// file and line, and the exit code of its kind (1 content, 2 input script), never a crash.
#include "e2e/e2e_fixture.h"

namespace vek::e2e {
namespace {

namespace fs = std::filesystem;

// The tests break content or an input script on purpose, run `vek` as a separate process and match
// its exit code and message. Faulty content goes into a copy, so the shipped files stay untouched,
// while script faults run against the shipped content, so that no content error can answer first.
class VekBadContent : public VekTest {
protected:
    /// A copy of the shipped content with `file` (content-relative) written as `text`.
    fs::path ContentWith(const std::vector<std::pair<std::string, std::string>>& files) const {
        // fs::copy gets no overwrite option and throws when a target file exists, so a test can
        // call this just once per directory.
        const fs::path content = Path("content");
        fs::copy(VEK_CONTENT_DIR, content, fs::copy_options::recursive);
        // Binary mode keeps bytes such as \xe9 and the line ends as given. The folder part of
        // `file` must already exist in the copy, as ofstream creates none.
        for (const auto& [file, text] : files) std::ofstream(content / file, std::ios::binary) << text;
        return content;
    }
};

TEST_F(VekBadContent, ValidationNamesEachMistakeAtItsLine) {
    const std::pair<std::string, std::string> files[] = {
        {"sequences/Cycle.yaml", "type: Timeline\nmarkers: &a [*a]\n"},
        {"sequences/Hole.yaml", "type: Timeline\ntracks:\n  - ~\n"},
        {"sequences/Bytes.yaml", "type: Timeline\nname: caf\xe9\n"},
        {"sequences/Two.yaml", "type: Timeline\n---\ntype: Timeline\n"},
        {"sequences/Late.yaml",
         "type: Timeline\nduration: 1\ntracks:\n  - type: AttackTrack\n    name: AttackTrack\n"
         "    clips:\n      - {start: 0.8, duration: 0.4, settings: {type: AttackClip}}\n"},
        {"scenes/Twice.yaml",
         "objects:\n  - name: A\n    components:\n      - type: BoxCollider\n"
         "      - type: WeaponManager\n        attackList: [.]\n        attackList: [., ., ., .]\n"},
    };
    const fs::path content = ContentWith({std::begin(files), std::end(files)});
    ProcessResult run = Vek({"--validate", "--content", content.string()});
    EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
    for (const char* where :
         {"sequences/Cycle.yaml:2:", "sequences/Hole.yaml:3:5: tracks[0]: an empty entry",
          "sequences/Bytes.yaml:2:10: not valid UTF-8", "sequences/Two.yaml:3:1: a second YAML document",
          "sequences/Late.yaml:7:9: tracks[0].clips[0]: the clip ends at 1.2 s",
          "scenes/Twice.yaml:7:9: objects[0].components[1].attackList: duplicate key"})
        EXPECT_NE(run.out.find(where), std::string::npos) << where << "\n" << run.out;
    // One error per file gives six, so a follow-on message from one of these faults would break
    // the count.
    EXPECT_NE(run.out.find("6 errors in content"), std::string::npos) << run.out;
}

TEST_F(VekBadContent, AHeadlessRunRefusesAShippedSequenceWithAnEmptyTrack) {
    const fs::path content = ContentWith({});
    std::ofstream(content / "sequences" / "player" / "A1.yaml", std::ios::app) << "  - ~\n";
    ProcessResult run = Vek({"--headless", "--frames", "5", "--content", content.string()});
    EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
    // The text stops at the colon because the line number depends on how long the shipped file is.
    EXPECT_NE((run.out + run.err).find("sequences/player/A1.yaml:"), std::string::npos) << run.out << run.err;
}

TEST_F(VekBadContent, DeepOrHugeFilesAreRefusedNamingTheirLine) {
    // 10,000 open brackets far exceed the 128 levels. The 10 MiB line is a YAML comment, so only
    // its length can be refused, at column 16385, one past 16 * 1024.
    const fs::path content =
        ContentWith({{"sequences/Deep.yaml", "type: Timeline\nmarkers: " + std::string(10'000, '[')},
                     {"sequences/Huge.yaml", "type: Timeline\n" + std::string(10 << 20, '#')}});
    ProcessResult run = Vek({"--validate", "--content", content.string()});
    EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
    for (const char* where :
         {"sequences/Deep.yaml:2:", "nested more than 128 levels deep", "sequences/Huge.yaml:2:16385: a line longer"})
        EXPECT_NE(run.out.find(where), std::string::npos) << where << "\n" << run.out;

    const fs::path script = Write("input.txt", "0 key J down\n1 click " + std::string(10 << 20, 'x'));
    // The shipped content is used here because the copy still holds Deep.yaml and Huge.yaml, which
    // would end the run with 1 instead of 2.
    run = Vek({"--headless", "--frames", "5", "--content", VEK_CONTENT_DIR, "--input", script.string()});
    EXPECT_EQ(run.exitCode, 2) << run.out << run.err;
    EXPECT_NE(run.err.find(script.string() + ":2: the script passes"), std::string::npos) << run.err;
}

TEST_F(VekBadContent, AnInputScriptThatIsNotUtf8ExitsTwoNamingItsLine) {
    const fs::path script = Write("input.txt", "0 key J down\n1 click \xff\xfe\n");
    ProcessResult run = Vek({"--headless", "--frames", "5", "--content", VEK_CONTENT_DIR, "--input", script.string()});
    EXPECT_EQ(run.exitCode, 2) << run.out << run.err;
    EXPECT_NE(run.err.find(script.string() + ":2: not valid UTF-8"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace vek::e2e
