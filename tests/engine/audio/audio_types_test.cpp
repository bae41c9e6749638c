// Audio sources and clips read from content: good files play (short ones decoded, music streamed),
// bad ones are errors at their field.
#include "engine/audio/audio_types.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/wav_output.h"
#include "engine/content/content.h"
#include "engine/content/content_fixture.h"

#include <gmock/gmock.h>

namespace vek::engine::test {
namespace {

using testing::AllOf;
using testing::Contains;
using testing::HasSubstr;

// Gives each test a content root with two real sounds and one bad file, and registers the audio
// types before any scene is read.
class AudioTypesTest : public ContentTest {
protected:
    AudioTypesTest() {
        RegisterAudioTypes(registry_);
        // The game's rendered sounds and one piece of music (the build renders them).
        const std::filesystem::path audio = std::filesystem::path(VEK_CONTENT_DIR) / "audio";
        // `copy_file` does not create missing folders, so the target folder has to exist first.
        std::filesystem::create_directories(root_ / "audio");
        std::filesystem::copy_file(audio / "sounds/hit_light.ogg", root_ / "audio/hit.ogg");
        std::filesystem::copy_file(audio / "music/04.ogg", root_ / "audio/music.ogg");
        // The extension is right and only the content is wrong, so the refusal has to come from
        // reading the file.
        Write("audio/text.ogg", "not a sound\n");
    }
};

TEST_F(AudioTypesTest, SourcesPlayDecodedSoundsAndStreamedMusicIntoTheMix) {
    // Only the music has `playOnAwake`; the hit stays silent until the test plays it.
    Write("scenes/Arena.yaml", R"(objects:
  - name: Hit
    components: [{type: AudioSource, clip: audio/hit.ogg, volume: 0.8}]
  - name: Music
    components: [{type: AudioSource, clip: audio/music.ogg, loop: true, playOnAwake: true}]
)");
    WavFileOutput wav;
    // Beside the content root, so the recording is not part of the content.
    const std::filesystem::path out = root_.parent_path() / "mix.wav";
    ASSERT_TRUE(wav.Open(out));
    AudioSystem::Of(world_).SetOutput(&wav);
    SceneBuild build = LoadScene(world_, assets_, "Arena");
    // Stops here on a load error, because the lookups below dereference what they find.
    ASSERT_TRUE(build.Ok()) << testing::PrintToString(Strings(build.errors));
    auto* hit = world_.Find("Hit")->GetComponent<AudioSource>();
    auto* music = world_.Find("Music")->GetComponent<AudioSource>();
    EXPECT_FALSE(hit->Clip()->Streamed());
    EXPECT_EQ(hit->Clip()->Name(), "hit");
    EXPECT_FLOAT_EQ(hit->Volume(), 0.8f);
    EXPECT_TRUE(music->Clip()->Streamed());
    EXPECT_GT(music->Clip()->Length(), 30.0);
    // No step has run yet, so `playOnAwake` must already have taken effect while the scene was
    // loading.
    EXPECT_TRUE(music->IsPlaying());
    hit->Play();
    // 30 steps of 1/60 s are 0.5 s, with 800 sample frames in each.
    for (int i = 0; i < 30; ++i) world_.Step(1.0 / 60.0);
    EXPECT_NEAR(music->Time(), 0.5, 1e-6);
    EXPECT_FALSE(hit->IsPlaying()) << "the hit is shorter than half a second";
    AudioSystem::Of(world_).SetOutput(nullptr);
    ASSERT_TRUE(wav.Close());
    // The header plus 24000 frames of 4 bytes (two 16-bit channels), 96044 bytes in all.
    EXPECT_EQ(std::filesystem::file_size(out), 44u + 24000u * 4u);
}

TEST_F(AudioTypesTest, ClipsThatDoNotLoadAndBadVolumesAreErrorsAtTheirFields) {
    Write("scenes/Bad.yaml", R"(objects:
  - name: Text
    components: [{type: AudioSource, clip: audio/text.ogg}]
  - name: Missing
    components: [{type: AudioSource, clip: audio/none.ogg}]
  - name: Loud
    components: [{type: AudioSource, volume: 1.5}]
)");
    // One validation run must report all three bad objects, so the first error may not end it.
    const std::vector<std::string> errors = Strings(ValidateContent(root_, registry_));
    EXPECT_THAT(errors, Contains(AllOf(HasSubstr("scenes/Bad.yaml:3:"), HasSubstr("clip"),
                                       HasSubstr("audio clip 'audio/text.ogg': not an Ogg Vorbis file"))));
    EXPECT_THAT(errors, Contains(AllOf(HasSubstr("scenes/Bad.yaml:5:"), HasSubstr("audio/none.ogg"))));
    EXPECT_THAT(errors, Contains(AllOf(HasSubstr("scenes/Bad.yaml:7:"), HasSubstr("volume"))));
}

}  // namespace
}  // namespace vek::engine::test
