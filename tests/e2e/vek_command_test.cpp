// The `vek` command's contract: version, validation, argument errors, the no-display demo.
#include "e2e/e2e_fixture.h"

namespace vek::e2e {
namespace {

namespace fs = std::filesystem;

using VekCommand = VekTest;

// The tests run the built program and judge it by exit code and by what lands on which stream:
// results on stdout, complaints on stderr. Code 0 also covers content that merely draws warnings,
// 1 means faulty content, and 2 means a bad argument or an output that cannot be written. This one
// compares the whole output, so an extra line before or after the version fails it.
TEST_F(VekCommand, PrintsItsVersion) {
    ProcessResult run = Vek({"--version"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, "vek " VEK_EXPECTED_VERSION "\n");
}

TEST_F(VekCommand, ValidatesTheShippedContent) {
    ProcessResult run = Vek({"--validate", "--content", VEK_CONTENT_DIR});
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("content ok"), std::string::npos) << run.out;
}

// A kind that no content file names warns on stderr, one line each, and the content stays valid;
// the kinds that do nothing at run time, which the shipped content leaves out, never warn.
TEST_F(VekCommand, ValidationWarnsOfKindsNoContentNames) {
    // Taking this component out leaves BuildingRot named nowhere in the edited copy, which
    // content_ refers to from here on. If another content file comes to name the kind, the warning
    // expected below will not appear.
    EditContent("templates/props.yaml",
                "components:\n      - {type: BuildingRot, 旋转速度: [0, 0.25, 0], 初始旋转值: [0, 0, 0]}\n",
                "components: []\n");

    // The control run: the unedited content still names BuildingRot, so a warning here would mean
    // the check misses kinds that are in use.
    const ProcessResult shipped = Vek({"--validate", "--content", VEK_CONTENT_DIR});
    EXPECT_EQ(shipped.exitCode, 0) << shipped.out << shipped.err;
    EXPECT_EQ(shipped.err.find("unused kind BuildingRot\n"), std::string::npos) << shipped.err;
    // The newline after the name makes the match end there, so a longer kind that starts with the
    // same letters is not mistaken for it.
    for (const char* inert :
         {"ActorList", "BattleCamera", "CameraLevel2Clip", "CameraLevel2Track", "CustomRenderPassFeature",
          "SetSkillCommand2D", "ShakeManager", "SkillList", "TransitionLibrary", "TutorialRenderFeature"})
        EXPECT_EQ(shipped.err.find("unused kind " + std::string(inert) + "\n"), std::string::npos) << shipped.err;

    const ProcessResult run = Vek({"--validate", "--content", content_.string()});
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("content ok"), std::string::npos) << run.out;
    EXPECT_NE(run.err.find("named by no content file"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("do nothing at run time are exempt"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("vek: warning: unused kind BuildingRot\n"), std::string::npos) << run.err;
}

TEST_F(VekCommand, ValidationOfBrokenContentListsEveryErrorWithFileAndLine) {
    const fs::path content = Path("content");
    fs::copy(VEK_CONTENT_DIR, content, fs::copy_options::recursive);
    // Two faults in a new scene: an unknown key on line 5, a layer out of range on line 9. The
    // copy is found through the environment variable.
    std::ofstream(content / "scenes" / "Broken.yaml") << "objects:\n"
                                                         "  - name: A\n"
                                                         "    components: []\n"
                                                         "    children: []\n"
                                                         "    bogus: 3\n"
                                                         "  - name: B\n"
                                                         "    components: []\n"
                                                         "    children: []\n"
                                                         "    layer: 99\n";
    // No --content is passed, so the copy can be reached only through the variable set for this
    // process.
    ProcessResult run = Vek({"--validate"}, {{{"VEK_CONTENT_DIR", content.string()}}, {}});
    EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
    // The key `bogus` follows four spaces on the fifth line, hence 5:5, and the path before it
    // starts with the object's name, A.
    EXPECT_NE(run.out.find("scenes/Broken.yaml:5:5: A.bogus: "), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("scenes/Broken.yaml:9:"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("2 errors in content"), std::string::npos) << run.out;
}

TEST_F(VekCommand, BadArgumentsExitTwoAndNameTheArgument) {
    Write("bad.txt", "0 key J down\n1 key Q1 down\n");
    // Each case pairs the arguments with text that stderr must contain. A content folder that does
    // not exist counts as a bad argument and gives 2, unlike faulty files inside an existing
    // folder, which give 1.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--no-such-flag"}, "--no-such-flag"},
        {{"--headless", "--frames", "-1"}, "--frames"},
        {{"--headless", "--frames", "ten"}, "--frames"},
        {{"--headless", "--frames", "5", "--dt", "0"}, "--dt"},
        {{"--headless", "--frames", "5", "--input", Path("missing.txt").string()}, "--input"},
        {{"--headless", "--frames", "5", "--content", VEK_CONTENT_DIR, "--input", Path("bad.txt").string()},
         Path("bad.txt").string() + ":2: unknown key 'Q1'"},
        {{"--headless", "--frames", "5", "--content", VEK_CONTENT_DIR, "--events",
          Path("no/such/dir/e.jsonl").string()},
         "--events"},
        {{"--validate", "--content", Path("missing").string()}, "--content"},
        {{"--headless", "--frames", "5", "--leveltest", "第六阶段"}, "--leveltest: must be a start point"},
        {{"--headless", "--frames", "5", "--leveltest", "7"}, "--leveltest"},
    };
    for (const auto& [args, fragment] : cases) {
        // The last argument differs in every case, so it is enough to tell which one failed.
        SCOPED_TRACE(args.back());
        ProcessResult run = Vek(args);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(run.err.find(fragment), std::string::npos) << run.err;
    }
}

TEST_F(VekCommand, OutputThatCannotBeWrittenExitsTwoNamingIt) {
    // /dev/full accepts being opened but fails each write with "no space left", which tests late
    // write errors rather than failed opens. Systems without the device skip the test.
    if (!fs::is_character_file("/dev/full")) GTEST_SKIP() << "no /dev/full";
    const std::string vek = VEK_BINARY;
    const std::string content = VEK_CONTENT_DIR;
    // The cases cover both moments of failure: /dev/full fails on writing, while the path under
    // /nonexistent cannot be opened at all. The case without --headless must be refused for the
    // missing flag, so its message names that flag and not the file.
    const std::pair<std::string, std::string> cases[] = {
        {vek + " --headless --frames 30 --content " + content + " --events /dev/full", "/dev/full"},
        {vek + " --headless --frames 30 --content " + content + " --audio-out /dev/full", "/dev/full"},
        {vek + " --headless --frames 30 --content " + content + " --audio-out /nonexistent/run.wav", "/nonexistent"},
        {vek + " --content " + content + " --audio-out run.wav", "--headless"},  // a window has its device
        {vek + " --content " + content + " --events /dev/full", "/dev/full"},    // the no-display demo
        {vek + " --validate --content " + content + " >/dev/full", "standard output"},
        {vek + " --help >/dev/full", "standard output"},
    };
    for (const auto& [command, fragment] : cases) {
        SCOPED_TRACE(command);
        // The shell is needed for the `>` redirections, and its exit code is that of the command.
        // Since this bypasses Vek(), the data folder is set here by hand, and the display
        // variables are removed so that the case without --headless falls into the demo instead of
        // opening a window.
        ProcessResult run = RunProcess("/bin/sh", {"-c", command},
                                       {{{"VEK_DATA_DIR", Path("data").string()}},
                                        {"VEK_CONTENT_DIR", "DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}});
        EXPECT_EQ(run.exitCode, 2) << run.err;
        EXPECT_NE(run.err.find(fragment), std::string::npos) << run.err;
    }
}

TEST_F(VekCommand, WithoutADisplayPlaysAShortHeadlessDemoPrintingItsEvents) {
    ProcessResult run = Vek({"--content", VEK_CONTENT_DIR}, {{}, {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The notice and the event log share stdout. The first brace marks where the JSON lines begin,
    // so the notice itself must not contain one.
    const size_t firstEvent = run.out.find('{');
    // This has to stop the test: with npos, the substr that feeds the parser below would throw
    // out_of_range.
    ASSERT_NE(firstEvent, std::string::npos) << run.out;
    EXPECT_NE(run.out.substr(0, firstEvent).find("no display"), std::string::npos) << run.out;
    std::string error;
    // The view avoids copying the log and points into run.out, which outlives the call.
    std::vector<EventLine> events = ParseEventLog(std::string_view(run.out).substr(firstEvent), error);
    EXPECT_EQ(error, "");
    // back() on an empty vector is undefined, so the test stops here when nothing was parsed. A
    // final `quit` shows that the demo ended by itself and its log was written to the end.
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().kind, "quit");
}

}  // namespace
}  // namespace vek::e2e
