// Particle systems: emitters that live as components on scene objects.
//
// Contract:
// - A system runs cycles of `duration` seconds: while emitting it spawns `rateOverTime` particles
//   per second and, each cycle, every burst when the cycle's clock passes the burst's time. A
//   looping system starts a new cycle at the end of each; a one-shot one stops emitting after one
//   cycle and is alive until its last particle dies.
// - A particle is born at a point of the emission shape (point, sphere volume, cone with its axis
//   along the object's forward, box volume), moving outward (the cone: along the cone; the box:
//   along forward) at a start speed picked in the `startSpeed` range; it lives a lifetime picked in
//   `startLifetime`. Each step it falls with `gravity` (units per second squared, down the world
//   y axis) and slows by `drag` (a fraction of its speed per second). Its size is a start size
//   picked in `startSize` times `sizeOverLife` at its normalised age (empty curve: 1); its colour
//   goes linearly from `startColor` to `endColor` over its life.
// - Simulation space Local: particles move with the object (positions kept in its space); World:
//   once born they stay where the world puts them.
// - Time: per frame, by the world's scaled delta or, with `useUnscaledTime`, its real delta.
//   A paused system neither emits nor moves; a stopped one emits nothing but lets its live
//   particles finish.
// - Play, Pause, Stop and Simulate act, with `withChildren`, on this system and on every system of
//   the object's descendants (active or not), so a parent plays its child systems.
// - Activation plays a system whose `playOnAwake` is set from its start; deactivation clears its
//   particles. Randomness comes from each system's own source, seeded by `seed`, so particles
//   never disturb the game's random numbers.
// - The particle buffer holds `maxParticles`; it is sized once (on Awake), so a steady frame
//   allocates nothing. A spawn beyond the buffer is dropped.
#pragma once

#include "engine/core/component.h"
#include "engine/math/curve.h"
#include "engine/math/math.h"

#include <cstdint>
#include <span>
#include <vector>

namespace vek::engine {

enum class ParticleShape : uint8_t { Point, Sphere, Cone, Box };
enum class ParticleSpace : uint8_t { Local, World };
enum class ParticleBlend : uint8_t { Additive, Alpha };

struct ParticleBurst {
    float time = 0.0f;  // seconds into the cycle
    int count = 10;
};

struct Particle {
    Vec3 position{0.0f};  // in the simulation space
    Vec3 velocity{0.0f};  // units per second, in the simulation space
    float age = 0.0f;     // seconds
    float lifetime = 1.0f;
    float size = 1.0f;  // start size, units
};

class ParticleSystem : public Component {
public:
    /// Seconds of one emission cycle.
    float duration = 1.0f;
    bool looping = false;
    bool playOnAwake = true;
    int maxParticles = 64;
    /// Particles per second while emitting.
    float rateOverTime = 0.0f;
    std::vector<ParticleBurst> bursts;
    ParticleShape shape = ParticleShape::Point;
    /// Units: the sphere's radius, the cone's base radius.
    float radius = 0.0f;
    /// Degrees between the cone's axis and its side.
    float angle = 25.0f;
    /// Units: the box's size along x, y and z.
    Vec3 boxSize{1.0f};
    /// Seconds: the range a lifetime is picked in.
    Vec2 startLifetime{1.0f, 1.0f};
    /// Units per second.
    Vec2 startSpeed{1.0f, 1.0f};
    /// Units.
    Vec2 startSize{0.2f, 0.2f};
    Curve sizeOverLife;
    Vec4 startColor{1.0f};
    Vec4 endColor{1.0f, 1.0f, 1.0f, 0.0f};
    /// Units per second squared, downward.
    float gravity = 0.0f;
    /// Fraction of the speed lost per second.
    float drag = 0.0f;
    ParticleSpace simulationSpace = ParticleSpace::Local;
    bool useUnscaledTime = false;
    ParticleBlend blend = ParticleBlend::Additive;
    /// Above 0, particles are drawn stretched along their velocity: length = speed * stretch.
    float stretch = 0.0f;
    int seed = 1;

    void Play(bool withChildren = true);
    void Pause(bool withChildren = true);
    /// Stops emitting; with `clear` also removes the live particles.
    void Stop(bool withChildren = true, bool clear = false);
    /// Restarts from time 0 and advances `seconds` in steps of at most 1/30 s, paused afterwards
    /// (authoring preview, tests).
    void Simulate(float seconds, bool withChildren = true);
    /// Advances `seconds` now, as a frame of that length would (nothing when paused or stopped).
    void Advance(float seconds);

    bool IsPlaying() const { return playing_ && !paused_; }
    bool IsPaused() const { return paused_; }
    bool IsEmitting() const { return playing_ && emitting_; }
    /// Emitting, or with particles left.
    bool IsAlive() const { return IsEmitting() || count_ > 0; }
    int ParticleCount() const { return count_; }
    std::span<const Particle> Particles() const { return {particles_.data(), static_cast<size_t>(count_)}; }
    /// Seconds into the current cycle.
    float CycleTime() const { return cycleTime_; }

    /// Size and colour of a live particle now.
    float SizeOf(const Particle& p) const;
    Vec4 ColorOf(const Particle& p) const;
    /// A particle's position in world space.
    Vec3 WorldPosition(const Particle& p) const;
    /// A particle's velocity in world space.
    Vec3 WorldVelocity(const Particle& p) const;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    template <typename Fn>
    void ForEach(bool withChildren, Fn&& fn);
    void Restart();
    void Emit(int n);
    void Step(float dt);
    float Random01();

    std::vector<Particle> particles_;
    int count_ = 0;
    float cycleTime_ = 0.0f;
    float emitDebt_ = 0.0f;  // fractional particles owed by the rate
    uint32_t rng_ = 1;
    bool playing_ = false;
    bool paused_ = false;
    bool emitting_ = false;
};

/// Plays / pauses every particle system of `root` and its descendants (active or not).
void PlayParticles(Object& root);
void PauseParticles(Object& root);

}  // namespace vek::engine
