/*
 * Plays short sequences on a player object and checks how their camera clips move priorities and
 * the manager's current camera. A clip's start raises its camera to the clip's level, and its end
 * hands over to the ending camera at the resting priority unless the clip is kept. The helper
 * world starts with Far live, so a switch by a clip shows up against a known state. Tests add
 * their clips first, then start playback and step to times before, inside and after them. The
 * level 2 track is checked for leaving the cameras alone.
 */
#include "game/camera/camera_track.h"
#include "game/camera/camera_level2_track.h"

#include "camera_world.h"

#include "engine/sequencer/sequence_player.h"
#include "game/actor/state_manager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace vek::game {
namespace {

using V = std::vector<int>;

// The sequence outlives the world that plays it, as loaded content does.
struct SequenceData {
    // Base classes are destroyed in reverse order, so listing this one first in TrackWorld keeps
    // the sequence alive until the world and its player, which gets a raw pointer to it, are gone.
    engine::SequenceAsset sequence;
};

// A one-second sequence played by "Player" (an actor unless `actor` is false), with "Far" live
// at the resting priority before it starts. Frames are 0.05 s.
struct TrackWorld : SequenceData, test::CameraWorld {
    engine::Object& player = world.CreateObject("Player");
    engine::SequencePlayer* pd = nullptr;

    explicit TrackWorld(bool actor = true) {
        sequence.name = "Skill";
        sequence.duration = 1.0;
        if (actor) player.AddComponent<StateManager>();
        pd = &player.AddComponent<engine::SequencePlayer>();
        manager.CameraPrioritySet("Far", kCameraPriorityRest);
        // Set by hand because a priority call does not update nowCamera; the clips do that.
        manager.nowCamera = &far;
        Frames(1);
    }

    template <typename TrackT, typename ClipT>
    ClipT& AddClip(double start, double duration) {
        auto track = std::make_unique<TrackT>();
        track->name = "CameraTrack" + std::to_string(sequence.tracks.size());
        auto settings = std::make_unique<ClipT>();
        ClipT& clip = *settings;
        // The settings object stays where it is on the heap when its pointer is moved, so the
        // returned reference remains valid for further setup. Each clip gets a track of its own,
        // which lets clips overlap in time.
        track->clips.push_back({start, duration, "clip", std::move(settings)});
        sequence.tracks.push_back(std::move(track));
        return clip;
    }
    // Left as they are, the other settings mean Level_1, not kept, and Idle as the ending camera.
    CameraClip& AddCameraClip(double start, double duration, std::string camera) {
        CameraClip& clip = AddClip<CameraTrack, CameraClip>(start, duration);
        clip.CameraName = std::move(camera);
        return clip;
    }
    void Play() {
        pd->SetSequence(&sequence);
        pd->Play();
    }
    /// Steps until the play head is at `seconds` (from a Play() before the first of these frames).
    void PlayTo(double seconds) { Frames(static_cast<int>(seconds / 0.05 + 0.5) + 1); }
    engine::VirtualCamera* Now() const { return manager.nowCamera.Get(); }
};

TEST(CameraTrack, TheClipRaisesItsCameraAndTheEndingCameraTakesOverUnlessKept) {
    // A kept camera holds its clip's priority after the end, for example 53 for Level_3, while an
    // unkept one drops to -1 and Idle takes over at 50.
    struct Case {
        CameraPriority level;
        bool keep;
        int during;  // Close's priority while the clip plays
        V after;     // Idle, Close, Far after it ends
    } cases[] = {
        {CameraPriority::Level_1, false, 51, {50, -1, -1}},
        {CameraPriority::Level_2, false, 52, {50, -1, -1}},
        {CameraPriority::Level_3, true, 53, {-1, 53, -1}},
        {CameraPriority::Level_Top, true, 100, {-1, 100, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.level));
        TrackWorld w;
        CameraClip& clip = w.AddCameraClip(0.2, 0.3, "Close");
        clip.cameraPriority = c.level;
        clip.Keep = c.keep;
        w.Play();
        // Three frames: the first leaves the play head at 0, the next two bring it to 0.1 s. The
        // four that follow reach 0.3 s, inside the clip, which lasts from 0.2 to 0.5 s.
        w.PlayTo(0.1);
        EXPECT_EQ(w.Priorities(), (V{-1, -1, 50})) << "the report at the sequence start switches nothing";
        EXPECT_EQ(w.Now(), &w.far);

        w.Frames(4);  // 0.3 s
        EXPECT_EQ(w.Priorities(), (V{-1, c.during, -1}));
        EXPECT_EQ(w.Now(), &w.close);
        EXPECT_EQ(w.brain.LiveCamera(), &w.close);

        w.Frames(6);  // 0.6 s
        EXPECT_EQ(w.Priorities(), c.after);
        EXPECT_EQ(w.Now(), c.keep ? &w.close : &w.idle);
        EXPECT_EQ(w.brain.LiveCamera(), c.keep ? &w.close : &w.idle);
    }
}

TEST(CameraTrack, TheNextClipDropsTheCameraOfOneStillRunning) {
    TrackWorld w;
    w.AddCameraClip(0.1, 0.8, "Close").Keep = true;
    w.AddCameraClip(0.3, 0.2, "Far").EndCamra = "Close";
    w.Play();
    w.PlayTo(0.35);
    // Close is off although its clip runs until 0.9 s and is marked Keep: the later start wins.
    EXPECT_EQ(w.Priorities(), (V{-1, -1, 51}));
    w.Frames(4);  // 0.55 s: the second clip ended, handing over to its ending camera
    // The value 50 shows that Close returns as the ending camera; its own clip, still running,
    // would have given it 51.
    EXPECT_EQ(w.Priorities(), (V{-1, 50, -1}));
    EXPECT_EQ(w.Now(), &w.close);
    EXPECT_EQ(w.cameraEvents,
              (std::vector<std::string>{R"("name":"Far","priority":50})", R"("name":"Close","priority":51})",
                                        R"("name":"Far","priority":51})", R"("name":"Close","priority":50})"}));
}

TEST(CameraTrack, InASequenceNoActorPlaysOnlyTheEndActs) {
    TrackWorld w(false);
    w.AddCameraClip(0.2, 0.3, "Close");
    w.Play();
    w.PlayTo(0.3);
    EXPECT_EQ(w.Priorities(), (V{-1, -1, 50}));
    w.Frames(6);
    // The end does not look for an actor, so Idle takes over even though Close was never raised.
    EXPECT_EQ(w.Priorities(), (V{50, -1, -1}));
    EXPECT_EQ(w.Now(), &w.idle);
}

TEST(CameraTrack, AMissingCameraOrServiceEndsTheClipsStep) {
    {
        SCOPED_TRACE("unregistered camera and ending camera");
        TrackWorld w;
        w.AddCameraClip(0.2, 0.3, "Nope").EndCamra = "Gone";
        w.Play();
        w.PlayTo(0.3);
        EXPECT_EQ(w.Priorities(), (V{-1, -1, -1}));
        EXPECT_EQ(w.Now(), &w.far) << "nowCamera stays";
        // Close is raised by hand so that the clip's end has something to lower; otherwise its
        // effect could not be told from the state the start left.
        w.manager.CameraPrioritySet("Close", 51);
        w.Frames(6);
        EXPECT_EQ(w.Priorities(), (V{-1, -1, -1}));
        EXPECT_EQ(w.Now(), &w.far);
    }
    {
        SCOPED_TRACE("no camera service in the scene");
        TrackWorld w;
        w.AddCameraClip(0.2, 0.3, "Close");
        w.world.Destroy(w.manager.GetObject());
        w.Frames(1);
        w.Play();
        // Covers both the start and the end of the clip, so each has to cope without the service.
        w.PlayTo(0.6);
        EXPECT_EQ(w.Priorities(), (V{-1, -1, 50}));
    }
}

TEST(CameraLevel2Track, ItsClipsChangeNothing) {
    TrackWorld w;
    CameraLevel2Clip& clip = w.AddClip<CameraLevel2Track, CameraLevel2Clip>(0.0, 0.5);
    clip.ParameterList.Dutch = CamrigClass{0.0f, 15.0f, false, {}};
    clip.CommonCurve = engine::Curve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    w.Play();
    w.PlayTo(0.25);
    EXPECT_EQ(w.Priorities(), (V{-1, -1, 50}));
    w.Frames(8);
    EXPECT_EQ(w.Priorities(), (V{-1, -1, 50}));
    EXPECT_EQ(w.Now(), &w.far);
    // The one event is Far going live during setup.
    EXPECT_EQ(w.cameraEvents.size(), 1u);
}

}  // namespace
}  // namespace vek::game
