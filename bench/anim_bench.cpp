// One frame of 200 animation players, each cross-fading between two looping clips of 10 curves:
// every end of one clip fades to the other over a whole clip length, so two states are always
// blended, and Play and end callbacks run inside the measured frames.
#include "steady_frames.h"

#include "engine/anim/animation_player.h"

#include <deque>
#include <string>

namespace vek::bench {
namespace {

using namespace engine;

constexpr int kPlayers = 200;
constexpr int kParts = 5;  // two curves each
constexpr float kLength = 0.5f;

AnimationClip MakeClip(std::string name, float amplitude) {
    AnimationClip clip;
    clip.name = std::move(name);
    clip.length = kLength;
    clip.looping = true;
    for (int part = 0; part < kParts; ++part) {
        std::string path = "Part" + std::to_string(part);
        clip.transformCurves.push_back({path, TransformProperty::RotationZ,
                                        Curve({{0, 0, 0, 0}, {kLength / 2, amplitude, 0, 0}, {kLength, 0, 0, 0}})});
        clip.transformCurves.push_back(
            {path, TransformProperty::PositionY, Curve::Linear(0, 0, kLength, amplitude / 90)});
    }
    return clip;
}

void BM_Frame200AnimationPlayersCrossFading(benchmark::State& state) {
    const AnimationClip clipA = MakeClip("A", 45.0f), clipB = MakeClip("B", -30.0f);
    const ClipTransition toA{"A", kLength, 1.0f, 0.0f}, toB{"B", kLength, 1.0f, 0.0f};
    World world;
    for (int i = 0; i < kPlayers; ++i) {
        Object& actor = world.CreateObject("Actor" + std::to_string(i));
        for (int part = 0; part < kParts; ++part)
            world.CreateObject("Part" + std::to_string(part), &actor.GetTransform());
        AnimationPlayer& player = actor.AddComponent<AnimationPlayer>();
        player.AddClip(clipA);
        player.AddClip(clipB);
        // Both states exist before the measured frames; each hands over to the other at its end.
        player.Play(toB).SetEndCallback(&player, [&player, &toA] { player.Play(toA); });
        player.Play({"A", 0.0f, 1.0f, static_cast<float>(i) / kPlayers}).SetEndCallback(&player, [&player, &toB] {
            player.Play(toB);
        });
    }
    StepSteadyFrames(state, world);
    state.SetItemsProcessed(state.iterations() * kPlayers);
}
BENCHMARK(BM_Frame200AnimationPlayersCrossFading);

}  // namespace
}  // namespace vek::bench
