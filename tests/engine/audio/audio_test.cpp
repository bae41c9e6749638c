// Sources, the mixer and its outputs against the null device, and clip loading.
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/wav_output.h"
#include "engine/core/world.h"
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace vek::engine {
namespace {

// A whole number of sample frames, so each step adds one full mix block and the WAV tests can
// compute sample positions exactly.
constexpr double kFrame = 0.02;  // seconds: 960 frames of sound

// Every sample has the same value, so the level in a mix shows which clips are sounding at that
// moment. The samples are interleaved, hence `frames * channels` of them.
AudioClipRef Constant(float value, double seconds, int channels = 1) {
    const size_t frames = static_cast<size_t>(seconds * kMixRate);
    return AudioClipRef(AudioClip::FromSamples("constant", channels, std::vector<float>(frames * channels, value)));
}

struct AudioWorld : ::testing::Test {
    World world;
    // Each call creates a new object, so several sources can sound together. The source stays
    // silent until the test calls Play.
    AudioSource& Source(AudioClipRef clip, float volume = 1.0f) {
        AudioSource& source = world.CreateObject("Source").AddComponent<AudioSource>();
        source.SetClip(std::move(clip));
        source.SetVolume(volume);
        return source;
    }
    // Adding 0.5 before the cast rounds to the nearest step count, so a quotient just under a
    // whole number does not lose a step: 0.4 s gives 20 steps.
    void Seconds(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5); ++i) world.Step(kFrame);
    }
};

TEST_F(AudioWorld, PlayPositionFollowsRealTimeAtAnyTimeScaleAndAClipStopsAtItsEnd) {
    AudioSource& source = Source(Constant(0.5f, 1.0));
    source.Play();
    // With game time stopped, only real time can move the position: 20 steps of 0.02 s must still
    // give 0.4.
    world.GetTime().SetTimeScale(0.0f);
    Seconds(0.4);
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_NEAR(source.Time(), 0.4, 1e-9);
    // The steps now total exactly the clip's 1.0 s, so the end must take effect in the step that
    // reaches it, not in the next one.
    Seconds(0.6);
    EXPECT_FALSE(source.IsPlaying()) << "the clip ended with the last frame";
    EXPECT_EQ(source.Time(), 0.0);
}

TEST_F(AudioWorld, ALoopingClipStartsOverAndStopPutsThePositionBack) {
    AudioSource& source = Source(Constant(0.5f, 0.3));
    source.SetLoop(true);
    source.Play();
    // 0.4 s into a 0.3 s clip leaves 0.1 s of the second pass.
    Seconds(0.4);
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_NEAR(source.Time(), 0.1, 1e-9);
    source.Stop();
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(source.Time(), 0.0);
}

TEST_F(AudioWorld, VolumeIsClampedAndAnInactiveSourceHoldsItsPosition) {
    AudioSource& source = Source(Constant(0.5f, 1.0));
    for (auto [set, got] : {std::pair{1.5f, 1.0f}, {-0.2f, 0.0f}, {0.3f, 0.3f}}) {
        source.SetVolume(set);
        EXPECT_EQ(source.Volume(), got) << set;
    }
    source.Play();
    Seconds(0.2);
    source.GetObject().SetActive(false);
    // These 0.2 s pass while the object is inactive, so the position stays at 0.2 instead of
    // reaching 0.4.
    Seconds(0.2);
    EXPECT_NEAR(source.Time(), 0.2, 1e-9);
}

/// Runs the world with a WAV file as output and reads the samples back.
struct WavRun {
    // `+=` appends to the last path component without a separator, so the file lies beside the
    // scratch folder, not in it.
    std::filesystem::path path = TestScratchDir("vek_audio_test") += ".wav";
    WavFileOutput wav;
    // Skips the 44-byte header and copies the rest as 16-bit samples, left and right alternating.
    // Call it after Close, when everything has been written.
    std::vector<int16_t> Read() const {
        std::ifstream in(path, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_GE(bytes.size(), 44u);
        std::vector<int16_t> pcm((bytes.size() - 44) / 2);
        std::memcpy(pcm.data(), bytes.data() + 44, pcm.size() * 2);
        return pcm;
    }
};

TEST_F(AudioWorld, TheWavFileHoldsTheMixOfEverySourceSaturatedAt16Bits) {
    WavRun run;
    ASSERT_TRUE(run.wav.Open(run.path));
    AudioSystem::Of(world).SetOutput(&run.wav);
    Source(Constant(0.25f, 1.0), 1.0f).Play();
    Source(Constant(0.25f, 0.1, 2), 1.0f).Play();
    // The short stereo clip covers only the first half of this stretch: the sum is 0.5 until 0.1
    // s, then 0.25.
    Seconds(0.2);
    Source(Constant(0.9f, 1.0), 1.0f).Play();
    Source(Constant(0.9f, 1.0), 1.0f).Play();
    Seconds(0.1);
    // The mixer holds a plain pointer to `run.wav`, and the fixture's world outlives this local,
    // so the output is detached before it is closed.
    AudioSystem::Of(world).SetOutput(nullptr);
    ASSERT_TRUE(run.wav.Close()) << run.wav.Error();

    const std::vector<int16_t> pcm = run.Read();
    // 15 steps of 960 frames are 14400 frames, or 28800 samples with two channels.
    ASSERT_EQ(pcm.size(), static_cast<size_t>(0.3 * kMixRate) * 2);
    EXPECT_EQ(pcm[0], 16384) << "two sources of 0.25 on the left";
    EXPECT_EQ(pcm[1], 16384) << "and on the right (mono plays on both)";
    EXPECT_EQ(pcm[static_cast<size_t>(0.15 * kMixRate) * 2], 8192) << "the short clip ended";
    EXPECT_EQ(pcm.back(), 32767) << "the sum of 2.05 saturates";

    std::ifstream in(run.path, std::ios::binary);
    char header[44];
    in.read(header, 44);
    EXPECT_EQ(std::string(header, 4), "RIFF");
    uint32_t rate = 0, dataBytes = 0;
    // In this header layout the sample rate is at byte 24 and the size of the sample data at byte
    // 40, here 57600 bytes.
    std::memcpy(&rate, header + 24, 4);
    std::memcpy(&dataBytes, header + 40, 4);
    EXPECT_EQ(rate, 48000u);
    EXPECT_EQ(dataBytes, pcm.size() * 2);
}

TEST_F(AudioWorld, AVolumeChangeRampsOverTheNextBlock) {
    WavRun run;
    ASSERT_TRUE(run.wav.Open(run.path));
    AudioSystem::Of(world).SetOutput(&run.wav);
    AudioSource& source = Source(Constant(1.0f, 1.0), 0.0f);
    source.Play();
    // One step at volume 0 first, so that the change starts from a block known to be silent.
    Seconds(kFrame);
    source.SetVolume(1.0f);
    Seconds(kFrame);
    ASSERT_TRUE(run.wav.Close());
    const std::vector<int16_t> pcm = run.Read();
    const size_t block = static_cast<size_t>(kFrame * kMixRate);
    // The left sample of the first block's last frame, index 1918: the ramp must not begin early.
    EXPECT_EQ(pcm[block * 2 - 2], 0);
    // Frame 1440, 480 frames into the second block. The volume moves by about 34 sample units per
    // frame, so a tolerance of 40 allows roughly one frame of offset.
    EXPECT_NEAR(pcm[(block + block / 2) * 2], 16384, 40) << "half way through the ramp";
    EXPECT_GT(pcm.back(), 32700);
}

TEST(WavFileOutput, AWriteThatFailsMakesCloseFail) {
    // This Linux device opens normally but refuses every write as if the disk were full, so Open
    // succeeds and the failure must be remembered until Close.
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    WavFileOutput wav;
    ASSERT_TRUE(wav.Open("/dev/full"));
    std::vector<float> block(2 * kMixRate, 0.1f);
    // The count is in frames, half the number of floats in the stereo block.
    wav.Write(block.data(), kMixRate);
    EXPECT_FALSE(wav.Close());
    EXPECT_FALSE(wav.Error().empty());
}

TEST(WavFileOutput, AFolderThatDoesNotExistIsRefused) {
    WavFileOutput wav;
    EXPECT_FALSE(wav.Open("/nonexistent-folder/out.wav"));
    EXPECT_FALSE(wav.Error().empty());
}

TEST(AudioClip, FilesThatAreNotOggVorbisAreRefusedWithTheReason) {
    const std::filesystem::path bad = TestScratchDir("vek_not_ogg") += ".ogg";
    // The temporary stream closes at the end of this statement, so the text is on disk before Load
    // reads it.
    std::ofstream(bad) << "not a sound";
    std::string error;
    EXPECT_EQ(AudioClip::Load(bad.string(), "bad", error), nullptr);
    EXPECT_EQ(error, "not an Ogg Vorbis file");
    error.clear();
    EXPECT_EQ(AudioClip::Load("/nonexistent.ogg", "none", error), nullptr);
    EXPECT_EQ(error, "cannot open the file");
}

}  // namespace
}  // namespace vek::engine
