/*
 * Writes small YAML timelines to a scratch directory, loads them and checks either the typed
 * tracks, clips and markers that come out or the first error reported. The fixture first registers
 * the sequencer's own kinds and then a few test kinds, because a file can name only kinds the
 * registry knows. A load goes through a new Assets object over the same directory and registry, so
 * a file rewritten under an old name is read afresh. Mistakes are compared by their position in
 * the file and by a piece of the message.
 */
#include "engine/content/content.h"
#include "engine/sequencer/sequencer_types.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace vek::engine {
namespace {

// Needs no members: a track kind is told apart by its type, and registration ties it to the clip
// kind it accepts.
struct SwingTrack : SequenceTrack {};
struct SwingClip : ClipSettings {
    int power = 0;
    // No sequence is played here, so the base behaviour is enough.
    std::unique_ptr<ClipBehaviour> CreateBehaviour() const override { return std::make_unique<ClipBehaviour>(); }
};
// A known kind that SwingTrack does not accept. Its clip on a SwingTrack is therefore refused for
// the mismatch, not for an unknown name.
struct OtherTrack : SequenceTrack {};
struct OtherClip : ClipSettings {
    std::unique_ptr<ClipBehaviour> CreateBehaviour() const override { return std::make_unique<ClipBehaviour>(); }
};
struct ShoutMarker : Marker {
    std::string text;
};

class SequenceLoading : public ::testing::Test {
protected:
    std::filesystem::path root = TestScratchDir("vek_seq");
    TypeRegistry registry;

    SequenceLoading() {
        std::filesystem::create_directories(root);
        RegisterSequencerTypes(registry);
        // The quoted names are what the YAML gives as type and as key, so renaming one here breaks
        // the files below.
        RegisterTrackKind<SwingTrack, SwingClip>(registry, "SwingTrack", "SwingClip").Field("power", &SwingClip::power);
        RegisterTrackKind<OtherTrack, OtherClip>(registry, "OtherTrack", "OtherClip");
        RegisterMarkerKind<ShoutMarker>(registry, "ShoutMarker").Field("text", &ShoutMarker::text);
    }
    ~SequenceLoading() override { std::filesystem::remove_all(root); }

    // The temporary stream closes at the end of the statement, so the text is written out before a
    // load reads it. Writing the same name again replaces the old text.
    void Write(const std::string& name, const std::string& text) { std::ofstream(root / name) << text; }
    // The caller goes on using the result after this Assets object is gone, so the reference has
    // to keep the sequence alive by itself.
    AssetRef<SequenceAsset> Load(const std::string& name, std::vector<ContentError>& errors) {
        Assets assets(root, registry);
        return assets.Load<SequenceAsset>(name, errors);
    }
};

TEST_F(SequenceLoading, TracksClipsAndMarkersByKindName) {
    Write("swing.yaml", R"(type: Timeline
duration: 1.5
tracks:
  - type: SwingTrack
    name: AttackTrack
    binding: Model/Sword
    clips:
      - {start: 0.2, duration: 0.3, settings: {type: SwingClip, power: 7}}
    markers:
      - {type: ShoutMarker, time: 0.4, text: hi}
  - type: MarkerTrack
    name: Markers
    markers:
      - {type: ShoutMarker, time: 0.1}
markers:
  - {type: ShoutMarker, time: 0.0, text: first}
)");
    std::vector<ContentError> errors;
    AssetRef<SequenceAsset> seq = Load("swing.yaml", errors);
    // The message is built only on failure, so front() is not called on an empty list.
    ASSERT_TRUE(errors.empty()) << errors.front().ToString();
    ASSERT_TRUE(seq);
    EXPECT_DOUBLE_EQ(seq->Duration(), 1.5);
    const SequenceTrack* attack = seq->FindTrack("AttackTrack");
    ASSERT_NE(attack, nullptr);
    EXPECT_NE(dynamic_cast<const SwingTrack*>(attack), nullptr);
    EXPECT_EQ(attack->binding, "Model/Sword");
    ASSERT_EQ(attack->clips.size(), 1u);
    EXPECT_EQ(static_cast<const SwingClip&>(*attack->clips[0].settings).power, 7);
    // The list joins the markers of the sequence and of both tracks in time order: 0.0, 0.1, 0.4,
    // the reverse of their order in the file. Track 1 is the MarkerTrack.
    const auto& markers = seq->MarkersByTime();
    ASSERT_EQ(markers.size(), 3u);
    EXPECT_EQ(static_cast<const ShoutMarker*>(markers[0].marker)->text, "first");
    EXPECT_EQ(markers[1].track, 1);
    EXPECT_EQ(markers[2].time, 0.4);
}

TEST_F(SequenceLoading, ClipsAndMarkersMayReachTheDeclaredEndOrRunFreeWithoutOne) {
    // 0.1 + 0.2 adds up to a hair past 0.3.
    Write("edge.yaml",
          "type: Timeline\nduration: 0.3\ntracks:\n  - type: SwingTrack\n    name: X\n    clips:\n"
          "      - {start: 0.1, duration: 0.2, settings: {type: SwingClip}}\n"
          "markers:\n  - {type: ShoutMarker, time: 0.3}\n");
    // With no duration given, the latest end counts: the clip ends at 4 + 2 = 6 and the marker
    // sits at 7, so the sequence lasts 7.
    Write("free.yaml",
          "type: Timeline\ntracks:\n  - type: SwingTrack\n    name: X\n    clips:\n"
          "      - {start: 4, duration: 2, settings: {type: SwingClip}}\n"
          "markers:\n  - {type: ShoutMarker, time: 7}\n");
    std::vector<ContentError> errors;
    EXPECT_TRUE(Load("edge.yaml", errors));
    AssetRef<SequenceAsset> free = Load("free.yaml", errors);
    ASSERT_TRUE(errors.empty()) << errors.front().ToString();
    EXPECT_DOUBLE_EQ(free->Duration(), 7.0);
}

TEST_F(SequenceLoading, MistakesAreRefusedWithFileAndLine) {
    struct Case {
        const char* name;
        const char* yaml;
        // Some rows go on with the column and the path of the field, such as
        // tracks[0].clips[0].start, to pin the error to the value and not just to its line.
        const char* where;  // "file:line" the first error must start with
        const char* fragment;
    } cases[] = {
        {"unknown track kind", "type: Timeline\ntracks:\n  - type: FlyTrack\n    name: X\n", "bad.yaml:3", "FlyTrack"},
        {"unknown marker kind", "type: Timeline\nmarkers:\n  - {type: NopeMarker, time: 1}\n", "bad.yaml:3",
         "NopeMarker"},
        {"unknown clip field",
         "type: Timeline\ntracks:\n  - type: SwingTrack\n    name: X\n    clips:\n"
         "      - {start: 0, duration: 1, settings: {type: SwingClip, powr: 1}}\n",
         "bad.yaml:6", "powr"},
        {"clip of another kind",
         "type: Timeline\ntracks:\n  - type: MarkerTrack\n    name: X\n    clips:\n"
         "      - {start: 0, duration: 1, settings: {type: SwingClip}}\n",
         "bad.yaml:5", "clips"},
        {"clip of another track kind",
         "type: Timeline\ntracks:\n  - type: SwingTrack\n    name: X\n    clips:\n"
         "      - {start: 0, duration: 1, settings: {type: OtherClip}}\n",
         "bad.yaml:6", "SwingClip"},
        {"clip without settings",
         "type: Timeline\ntracks:\n  - type: SwingTrack\n    name: X\n    clips:\n"
         "      - {start: 0, duration: 1}\n",
         "bad.yaml:6", "settings"},
        {"zero duration",
         "type: Timeline\ntracks:\n  - type: SwingTrack\n    name: X\n    clips:\n"
         "      - {start: 0, duration: 0, settings: {type: SwingClip}}\n",
         "bad.yaml:6", "duration"},
        {"track without name", "type: Timeline\ntracks:\n  - type: SwingTrack\n", "bad.yaml:3", "name"},
        {"empty track entry", "type: Timeline\ntracks:\n  - type: MarkerTrack\n    name: A\n  - ~\n",
         "bad.yaml:5:5: tracks[1]", "an empty entry"},
        {"negative length", "type: Timeline\nduration: -1\n", "bad.yaml:2:11: duration", "negative"},
        {"negative start",
         "type: Timeline\ntracks:\n  - type: SwingTrack\n    name: X\n    clips:\n"
         "      - {start: -0.1, duration: 1, settings: {type: SwingClip}}\n",
         "bad.yaml:6:17: tracks[0].clips[0].start", "negative"},
        {"clip past the declared end",
         "type: Timeline\nduration: 1\ntracks:\n  - type: SwingTrack\n    name: X\n"
         "    clips:\n      - {start: 0.5, duration: 0.6, settings: {type: SwingClip}}\n",
         "bad.yaml:7:9: tracks[0].clips[0]", "ends at 1.1 s, after the end of the sequence (1 s)"},
        {"negative marker time", "type: Timeline\nmarkers:\n  - {type: ShoutMarker, time: -1}\n",
         "bad.yaml:3:31: markers[0].time", "negative"},
        {"track marker past the declared end",
         "type: Timeline\nduration: 1\ntracks:\n  - type: MarkerTrack\n"
         "    name: M\n    markers:\n      - {type: ShoutMarker, time: 1.5}\n",
         "bad.yaml:7:35: tracks[0].markers[0].time", "1.5 is after the end of the sequence (1 s)"},
    };
    for (const Case& c : cases) {
        Write("bad.yaml", c.yaml);
        std::vector<ContentError> errors;
        AssetRef<SequenceAsset> seq = Load("bad.yaml", errors);
        EXPECT_FALSE(seq) << c.name;
        // An assert, not an expect, because front() below needs an entry. It ends the whole test,
        // so later rows do not run.
        ASSERT_FALSE(errors.empty()) << c.name;
        std::string text = errors.front().ToString();
        // Finding the text at position 0 makes this a prefix check.
        EXPECT_EQ(text.rfind(c.where, 0), 0u) << c.name << ": " << text;
        EXPECT_NE(text.find(c.fragment), std::string::npos) << c.name << ": " << text;
    }
}

}  // namespace
}  // namespace vek::engine
