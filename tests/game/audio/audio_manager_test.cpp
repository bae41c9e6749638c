// The music service against the null device: switches, fades and their step arithmetic in real
// time, the pause flag, the playlist, the pause music, the hurt dip, one-shot sounds and the music
// track.
#include "game/audio/audio_manager.h"
#include "game/audio/bgm_track.h"

#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "engine/sequencer/sequence_player.h"
#include "game/flow/game_manager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace vek::game {
namespace {

constexpr double kFrame = 0.01;  // seconds of real time per frame

// The sample count is the length in seconds times the mix rate, so a clip made with 4.0 plays for
// four seconds of stepped time. The tests that wait for a piece to end count on this length.
engine::AudioClipRef Clip(std::string name, double seconds) {
    return engine::AudioClipRef(engine::AudioClip::FromSamples(
        std::move(name), 1, std::vector<float>(static_cast<size_t>(seconds * engine::kMixRate), 0.1f)));
}

struct MusicWorld : ::testing::Test {
    // Members are destroyed in reverse order of declaration, so the asset must stay above the
    // world: a player in the world then never holds a pointer to a sequence that is already gone.
    engine::SequenceAsset sequence;  // outlives the world that plays it, as loaded content does
    engine::World world;
    GameManager& flow = world.CreateObject("GameManager").AddComponent<GameManager>();
    engine::Object& root = world.CreateObject("AudioManager");
    // Source() uses both `world` and `root`, and member initialisers run in declaration order, so
    // the four sources have to stay below those two.
    engine::AudioSource& a = Source("A");
    engine::AudioSource& b = Source("B");
    engine::AudioSource& hit = Source("Hit");
    engine::AudioSource& enemy = Source("Enemy");
    AudioManager& music = root.AddComponent<AudioManager>();
    std::vector<std::string> events;

    MusicWorld() {
        music.背景音源 = &a;
        music.背景音源2 = &b;
        music.受击音效 = &hit;
        music.敌人音效 = &enemy;
        // The list holds 23 pieces, m0 to m22, so the pause music at 22 is the last valid index.
        // Each piece lasts four seconds unless a test replaces it.
        for (int i = 0; i <= 22; ++i) music.背景音列表.push_back(Clip("m" + std::to_string(i), 4.0));
        // Only music and sound lines are kept, and each is cut from its "ev" field on, so the
        // expected strings need not know what the event line carries in front of it.
        world.Events().AddListener([this](const std::string& line) {
            if (line.find("\"music\"") != std::string::npos || line.find("\"sound\"") != std::string::npos)
                events.push_back(line.substr(line.find("\"ev\"")));
        });
    }
    engine::AudioSource& Source(const char* name) {
        return world.CreateObject(name, &root.GetTransform()).AddComponent<engine::AudioSource>();
    }
    void Seconds(double seconds) {
        // Adding 0.5 before the cast rounds to the nearest frame; without it a quotient that lands
        // just below a whole number would lose a frame.
        for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5); ++i) world.Step(kFrame);
    }
    /// Plays music `index` on A at 0.5 with B silent, as after a finished switch.
    void Playing(int index) {
        // A fade of 0 sets the final levels at once, so a single frame is enough to settle. The
        // piece goes to the source that is not playing: A in a fresh fixture, but B when a piece
        // already plays on A.
        music.切换背景音(index, 0.0f, false);
        Seconds(kFrame);
    }
};

TEST_F(MusicWorld, ASwitchCrossFadesInRealTimeEvenAtTimeScaleZero) {
    // With the time scale at 0 no scaled time passes, so every later volume change in this test
    // must come from real time.
    world.GetTime().SetTimeScale(0.0f);
    music.切换背景音(4, 1.0f, false);
    EXPECT_EQ(music.nowIndex, 4);
    EXPECT_EQ(a.Clip(), music.背景音列表[4]);
    EXPECT_TRUE(a.IsPlaying());
    EXPECT_FLOAT_EQ(a.Volume(), 0.05f) << "the first step is taken at once";
    // A fade moves by distance * 0.1 / duration per step, here 0.5 * 0.1 / 1.0 = 0.05. By 0.45 s
    // the steps at 0, 0.1, 0.2, 0.3 and 0.4 s have been taken, which gives 0.25.
    Seconds(0.45);
    EXPECT_NEAR(a.Volume(), 0.25f, 1e-5) << "five steps of 0.05, one each 0.1 s";
    Seconds(0.6);
    EXPECT_FLOAT_EQ(a.Volume(), 0.5f);
    EXPECT_EQ(events, std::vector<std::string>{R"("ev":"music","index":4})"});
}

TEST_F(MusicWorld, AQuarterSecondFadeMakesThreeStepsOfPointTwoThenSetsTheLevels) {
    Playing(4);
    music.切换背景音(7, 0.25f, false);
    EXPECT_EQ(b.Clip(), music.背景音列表[7]) << "A plays, so the new piece goes to B";
    std::vector<float> rising{b.Volume()};
    // The extra 0.05 s puts each later sample midway between two steps (0.15, 0.25 and 0.35 s), so
    // a frame of drift cannot change which step is seen.
    Seconds(0.05);
    for (int step = 0; step < 3; ++step) {
        Seconds(0.1);
        rising.push_back(b.Volume());
    }
    EXPECT_NEAR(rising[0], 0.2f, 1e-6);
    EXPECT_NEAR(rising[1], 0.4f, 1e-6);
    // The step is 0.5 * 0.1 / 0.25 = 0.2, so the third one overshoots the 0.5 level. Only the
    // final setting, seen in the next sample, brings it back to 0.5.
    EXPECT_NEAR(rising[2], 0.6f, 1e-6);
    EXPECT_FLOAT_EQ(rising[3], 0.5f);
    EXPECT_EQ(a.Volume(), 0.0f);
    EXPECT_FALSE(a.IsPlaying());
}

TEST_F(MusicWorld, SwitchingToThePlayingIndexStartsNothingButZeroAndTwentyTwoStillStopEveryRoutine) {
    Playing(4);
    music.切换背景音(4, 1.0f, false);
    EXPECT_EQ(a.Volume(), 0.5f);
    EXPECT_FALSE(b.IsPlaying());

    // Piece 4 still plays on A, so 22 goes to B. That is why the rest of the test reads B's
    // volume.
    Playing(22);
    music.音量设置(0.1f, 1.0f);
    // The fade from 0.5 to 0.1 over 1 s is still under way here, which gives the next switch call
    // a running routine to stop.
    Seconds(0.35);
    const float level = b.Volume();
    EXPECT_LT(level, 0.5f);
    // The flag is raised by hand so that the call below has something to clear; asking for the
    // piece that already plays must still end the playlist.
    music.随机循环音效开启 = true;
    music.切换背景音(22, 1.0f, false);
    EXPECT_FALSE(music.随机循环音效开启);
    Seconds(1.0);
    EXPECT_EQ(b.Volume(), level) << "the volume fade ended where it was";
    EXPECT_EQ(music.nowIndex, 22);
    EXPECT_FALSE(a.IsPlaying()) << "and no switch began";
}

TEST_F(MusicWorld, WithTheWaitFlagTheNewPieceStartsWhenTheCurrentOneEnds) {
    Playing(4);
    Seconds(1.0);
    music.切换背景音(7, 0.0f, true);
    // 1.01 s of the four-second piece have played before the request, so this wait ends at about
    // 3.91 s, just short of its end. The 0.2 s that follow carry it past 4 s.
    Seconds(2.9);
    EXPECT_EQ(music.nowIndex, 4);
    EXPECT_FALSE(b.IsPlaying());
    Seconds(0.2);
    EXPECT_EQ(music.nowIndex, 7);
    EXPECT_EQ(b.Volume(), 0.5f) << "a 0-second fade sets the levels in the frame the switch begins";
    EXPECT_EQ(a.Volume(), 0.0f);
    EXPECT_FALSE(a.IsPlaying());
}

TEST_F(MusicWorld, ASwitchIsDroppedWhilePausedAndAFadeEndsWhereItIsWhenThePauseBegins) {
    Playing(4);
    // Only the pause flag is set and the time scale is left alone, so the flag by itself must make
    // the service drop the switch and, further down, end a running fade.
    flow.暂停中 = true;
    music.切换背景音(7, 1.0f, false);
    EXPECT_EQ(music.nowIndex, 4);
    EXPECT_FALSE(b.IsPlaying());
    flow.暂停中 = false;
    music.切换背景音(7, 1.0f, false);
    // The pause falls inside the one-second fade, with both sources playing. The volumes must then
    // freeze at whatever they are, since the fade's closing step never comes.
    Seconds(0.3);
    flow.暂停中 = true;
    const float a0 = a.Volume(), b0 = b.Volume();
    Seconds(1.0);
    EXPECT_EQ(a.Volume(), a0);
    EXPECT_EQ(b.Volume(), b0);
    EXPECT_TRUE(a.IsPlaying()) << "no final setting, no stop";
}

TEST_F(MusicWorld, PauseFadesToTwentyTwoWhilePausedAndResumeGoesBack) {
    Playing(7);
    flow.暂停中 = true;
    world.GetTime().SetTimeScale(0.0f);
    // This call starts a switch although the pause flag is set, which 切换背景音 on its own would drop.
    // It also keeps the index to return to before 22 replaces it.
    music.暂停();
    EXPECT_EQ(music.暂停Index, 7);
    EXPECT_EQ(music.nowIndex, 22);
    Seconds(0.6);
    EXPECT_EQ(b.Clip(), music.背景音列表[22]);
    EXPECT_EQ(b.Volume(), 0.5f);
    EXPECT_FALSE(a.IsPlaying());
    flow.暂停中 = false;
    // The flag has to be cleared first. The time scale is still 0, so the fade back to piece 7
    // must run on real time as well.
    music.继续播放();
    Seconds(0.3);
    EXPECT_EQ(music.nowIndex, 7);
    EXPECT_EQ(a.Clip(), music.背景音列表[7]);
    EXPECT_EQ(a.Volume(), 0.5f);
}

TEST_F(MusicWorld, PausingDuringAPlaylistPieceAndResumingRestartsThePlaylistAtNine) {
    music.随机音效播放(9, 18, 0.1f);
    Seconds(0.2);
    EXPECT_EQ(music.nowIndex, 9);
    Seconds(8.0 + 4.0);  // one pick, waiting for the end of 9
    const int playing = music.nowIndex;
    ASSERT_GE(playing, 9);
    // The upper bound given to the playlist is exclusive: 9 and 18 allow the picks 9 to 17.
    ASSERT_LE(playing, 17);
    // Setting an index other than 9 makes the outcome clear: ending at 9 below shows that the
    // playlist restarted, not that the interrupted piece came back.
    music.nowIndex = 12;  // whatever piece of the playlist plays
    flow.暂停中 = true;
    music.暂停();
    Seconds(0.6);
    flow.暂停中 = false;
    music.继续播放();
    EXPECT_TRUE(music.随机循环音效开启);
    Seconds(0.2);
    EXPECT_EQ(music.nowIndex, 9);
}

TEST_F(MusicWorld, ThePlaylistPicksEveryEightSecondsAndEndsWhenItsFlagIsCleared) {
    music.随机音效播放(9, 18, 0.1f);
    Seconds(0.2);
    int switches = 0;
    for (const std::string& e : events) switches += e.find("music") != std::string::npos;
    EXPECT_EQ(switches, 1);
    Seconds(40.0);
    int later = 0;
    for (const std::string& e : events) later += e.find("music") != std::string::npos;
    // The picks vary, so the test asks only for more than one switch in 40 s and not for an exact
    // count.
    EXPECT_GT(later, 1) << "picks follow one another as the pieces end";
    music.随机循环音效开启 = false;
    const size_t before = events.size();
    // Twenty seconds cover more than two pick intervals of eight seconds, so a playlist that was
    // still running would have had time to pick again.
    Seconds(20.0);
    EXPECT_EQ(events.size(), before);
}

TEST_F(MusicWorld, APickWaitingForItsPieceIsDroppedWhenThePlaylistEndsMeanwhile) {
    music.背景音列表[9] = Clip("m9", 12.0);  // still playing when the first pick is made
    music.随机音效播放(9, 18, 0.1f);
    // The pick falls at about 8 s and the replaced piece 9 lasts 12 s, so at 8.5 s a pick is
    // pending.
    Seconds(8.5);
    EXPECT_EQ(music.nowIndex, 9) << "the pick waits for the piece to end";
    // A piece of its own (a cut-scene's music clip) ends the playlist before that.
    music.随机循环音效开启 = false;
    music.切换背景音(6, 0.0f, false);
    // This runs to about 16.5 s, past the 12 s at which the pending pick would have begun had it
    // survived.
    Seconds(8.0);
    EXPECT_EQ(music.nowIndex, 6);
}

TEST_F(MusicWorld, TheHurtDipDropsToPointOneAndComesBack) {
    Playing(4);
    music.受伤(0.0f);
    Seconds(0.1);
    EXPECT_NEAR(a.Volume(), 0.1f, 1e-5);
    EXPECT_NEAR(b.Volume(), 0.1f, 1e-5) << "both sources start the dip from 0.5";
    Seconds(0.15);
    // The dip ends by setting both sources to 0.5, including B, which was not playing the piece.
    EXPECT_EQ(a.Volume(), 0.5f);
    EXPECT_EQ(b.Volume(), 0.5f);
}

TEST_F(MusicWorld, TheVolumeFadeGoesFromHalfToTheTarget) {
    Playing(4);
    music.音量设置(0.3f, 0.0f);
    EXPECT_FLOAT_EQ(a.Volume(), 0.3f);
    music.音量设置(0.1f, 0.4f);
    // The fade starts from 0.5 and not from the 0.3 set just before: its step is (0.5 - 0.1) * 0.1
    // / 0.4 = 0.1, so the first one gives 0.4. Starting at 0.3 would give 0.25.
    EXPECT_NEAR(a.Volume(), 0.4f, 1e-5);
    Seconds(0.45);
    EXPECT_FLOAT_EQ(a.Volume(), 0.1f);
}

TEST_F(MusicWorld, TheSecondHitSoundReplacesTheFirstOnTheSameSource) {
    const engine::AudioClipRef light = Clip("hit_light", 0.5), heavy = Clip("hit_heavy", 0.5);
    music.playHitSound(light);
    Seconds(0.2);
    music.playHitSound(heavy);
    EXPECT_EQ(hit.Clip(), heavy);
    // The first sound was 0.2 s in, so a time of 0 shows that the source restarted with the new
    // clip.
    EXPECT_EQ(hit.Time(), 0.0);
    music.playEnemySound(light);
    EXPECT_EQ(enemy.Clip(), light);
    EXPECT_EQ(events, (std::vector<std::string>{R"("ev":"sound","source":"hit","clip":"hit_light"})",
                                                R"("ev":"sound","source":"hit","clip":"hit_heavy"})",
                                                R"("ev":"sound","source":"enemy","clip":"hit_light"})"}));
}

TEST_F(MusicWorld, AnIndexOutsideTheListChangesNothing) {
    Playing(4);
    music.切换背景音(40, 0.5f, false);
    // The wait is longer than the requested 0.5 s fade, so a switch begun by mistake would have
    // finished by now.
    Seconds(0.6);
    EXPECT_EQ(music.nowIndex, 4);
    EXPECT_EQ(a.Volume(), 0.5f);
    EXPECT_FALSE(b.IsPlaying());
}

TEST_F(MusicWorld, ALaterCopyDestroysItselfAndTheFirstSurvives) {
    engine::Object& copy = world.CreateObject("AudioManager");
    copy.AddComponent<AudioManager>();
    // The later component marks its own object for destruction as it is added, without waiting for
    // a frame.
    EXPECT_TRUE(copy.Destroying());
    EXPECT_EQ(AudioManager::Instance(world), &music);
}

TEST_F(MusicWorld, AMusicClipSwitchesOncePerBehaviourAndClearsThePlaylistFlag) {
    sequence.name = "Music";
    sequence.duration = 1.0;
    auto track = std::make_unique<BGMTrack>();
    track->name = "BGM";
    auto clip = std::make_unique<BGMClip>();
    clip->背景音索引 = 8;
    clip->过渡时间 = 0.0f;
    clip->是否等待上个片段结束在切换 = false;
    // The clip covers 0.1 s to 0.4 s of a one-second loop, so the play head enters it again on
    // every round.
    track->clips.push_back({0.1, 0.3, "clip", std::move(clip)});
    sequence.tracks.push_back(std::move(track));
    engine::SequencePlayer& pd = world.CreateObject("Director").AddComponent<engine::SequencePlayer>();
    pd.wrapMode = engine::WrapMode::Loop;
    pd.SetSequence(&sequence);
    pd.Play();
    Seconds(0.2);
    EXPECT_EQ(music.nowIndex, 8);
    EXPECT_FALSE(music.随机循环音效开启);
    // Another piece is put on by hand so that a second firing would show as a change back to 8.
    // The next second takes the looping play head through the clip once more.
    Playing(4);
    Seconds(1.0);
    EXPECT_EQ(music.nowIndex, 4) << "the play head came round again: the clip stays fired";
    pd.SetSequence(&sequence);
    pd.Play();
    Seconds(0.2);
    EXPECT_EQ(music.nowIndex, 8) << "a new run builds a new behaviour";
}

}  // namespace
}  // namespace vek::game
