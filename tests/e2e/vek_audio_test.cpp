// The shipped game's sound, heard by analysis: a headless run's --audio-out WAV and its events.
#include "e2e/e2e_fixture.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

namespace vek::e2e {
namespace {

class VekAudio : public VekTest {
protected:
    /// The 16-bit stereo samples of a WAV this program wrote (after its 44-byte header).
    std::vector<int16_t> Samples(const std::filesystem::path& file) {
        const std::string bytes = Read(file);
        EXPECT_GE(bytes.size(), 44u);
        EXPECT_EQ(bytes.substr(0, 4), "RIFF");
        std::vector<int16_t> pcm((bytes.size() - 44) / 2);
        std::memcpy(pcm.data(), bytes.data() + 44, pcm.size() * 2);
        return pcm;
    }
    /// RMS level (0..1) of the stereo samples between `from` and `to` seconds.
    static double Rms(const std::vector<int16_t>& pcm, double from, double to) {
        const size_t a = static_cast<size_t>(from * 48000) * 2, b = static_cast<size_t>(to * 48000) * 2;
        double sum = 0.0;
        for (size_t i = a; i < b && i < pcm.size(); ++i) sum += double(pcm[i]) * pcm[i];
        return std::sqrt(sum / double(b - a)) / 32768.0;
    }
};

TEST_F(VekAudio, APhasesPieceFadesInFromTheFirstFrameAndPlaysOnWithoutClipping) {
    // Phase 3 from the start: its piece (8) begins with a one-second fade (phase 1 would lower it
    // as the player approaches).
    const std::filesystem::path wav = Path("run.wav");
    std::vector<EventLine> events = Headless(240, "", {"--audio-out", wav.string(), "--leveltest", "第三阶段"});
    int musicEvents = 0;
    for (const EventLine& e : events)
        if (e.kind == "music") {
            ++musicEvents;
            EXPECT_EQ(e.frame, 0);
            EXPECT_EQ(e.Field("index"), "8");
        }
    EXPECT_EQ(musicEvents, 1);

    const std::vector<int16_t> pcm = Samples(wav);
    ASSERT_EQ(pcm.size(), size_t(4 * 48000 * 2)) << "240 frames of 1/60 s";
    const double start = Rms(pcm, 0.0, 0.2), faded = Rms(pcm, 1.2, 4.0);
    EXPECT_GT(start, 0.0) << "audible from the first second";
    EXPECT_LT(start, faded * 0.6) << "the one-second fade-in";
    EXPECT_GT(20.0 * std::log10(faded), -24.0) << "music at a steady, clear level";
    int16_t peak = 0;
    for (int16_t v : pcm) peak = std::max<int16_t>(peak, static_cast<int16_t>(std::abs(v)));
    EXPECT_LT(peak, 32767) << "nothing saturates";
    for (double second = 1.0; second + 0.5 <= 4.0; second += 0.5)
        EXPECT_GT(Rms(pcm, second, second + 0.5), faded * 0.3) << "no gap at " << second << " s";
}

TEST_F(VekAudio, TheMusicVolumeSettingSilencesTheMusicAtOnceAndForTheNextStart) {
    // On the title: the settings open at one second and the music goes down to 0 in ten steps.
    const std::filesystem::path first = Path("first.wav"), second = Path("second.wav");
    std::string script = "60 click 打开设置\n";
    for (int frame = 62; frame < 72; ++frame) script += std::to_string(frame) + " click 设置_音乐减\n";
    Headless(240, script, {"--audio-out", first.string()});
    const std::vector<int16_t> pcm = Samples(first);
    const double before = Rms(pcm, 0.5, 1.0);
    EXPECT_GT(before, 0.01) << "the title music plays";
    EXPECT_LT(Rms(pcm, 1.5, 4.0), before * 0.01) << "silent from the last step on";
    Headless(120, "", {"--audio-out", second.string()});
    EXPECT_LT(Rms(Samples(second), 0.5, 2.0), before * 0.01) << "and still silent after a restart";
}

TEST_F(VekAudio, TheSameRunMixesTheSameSoundByteForByte) {
    Headless(90, "", {"--audio-out", Path("first.wav").string()});
    Headless(90, "", {"--audio-out", Path("second.wav").string()});
    const std::string first = Read(Path("first.wav"));
    EXPECT_EQ(first.size(), 44u + 90u * 800u * 4u);
    EXPECT_TRUE(first == Read(Path("second.wav")));
}

}  // namespace
}  // namespace vek::e2e
