/*
 * Simulates particles in a preallocated buffer whose first `count_` entries are the live ones.
 * Awake sizes the buffer, OnEnable lists the system for drawing, and each Update goes through
 * Advance to Step, which first ages and moves particles and then works out how many Emit should
 * add. Play, Pause and Stop steer this through three flags: `playing_` and `paused_` gate Advance,
 * while `emitting_` gates only the spawning half of Step. Simulate bypasses Advance and calls Step
 * directly.
 */
#include "engine/particles/particle_system.h"

#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/particles/particle_scene.h"

#include <algorithm>
#include <cmath>

namespace vek::engine {

namespace {

constexpr float kSimulateStep = 1.0f / 30.0f;  // seconds
constexpr float kWorldGravity = 9.81f;         // units per second squared at gravity 1

float Lerp(Vec2 range, float t) { return range.x + (range.y - range.x) * t; }

}  // namespace

namespace {

/// Depth-first over the descendants of `t`, without a scratch list.
template <typename Fn>
void ForEachBelow(Transform& t, Fn& fn) {
    for (Transform* child : t.Children()) {
        for (auto& c : child->GetObject().Components())
            if (auto* s = dynamic_cast<ParticleSystem*>(c.get())) fn(*s);
        ForEachBelow(*child, fn);
    }
}

}  // namespace

template <typename Fn>
void ParticleSystem::ForEach(bool withChildren, Fn&& fn) {
    // Only this system is visited on its own object; sibling components are left alone, unlike in
    // ForEachIn, which takes every system on the root.
    fn(*this);
    if (withChildren) ForEachBelow(GetTransform(), fn);
}

namespace {

template <typename Fn>
void ForEachIn(Object& root, Fn fn) {
    for (auto& c : root.Components())
        if (auto* s = dynamic_cast<ParticleSystem*>(c.get())) fn(*s);
    ForEachBelow(root.GetTransform(), fn);
}

}  // namespace

void PlayParticles(Object& root) {
    // ForEachIn already walks the descendants, so passing true would visit nested systems again
    // for each ancestor that has a system.
    ForEachIn(root, [](ParticleSystem& s) { s.Play(false); });
}

void PauseParticles(Object& root) {
    ForEachIn(root, [](ParticleSystem& s) { s.Pause(false); });
}

void ParticleSystem::Awake() {
    particles_.resize(static_cast<size_t>(std::max(0, maxParticles)));
    // xorshift never leaves a state of 0, so a zero seed is replaced by 1.
    rng_ = seed ? static_cast<uint32_t>(seed) : 1u;
}

void ParticleSystem::OnEnable() {
    GetWorld().System<ParticleScene>().Add(*this);
    if (playOnAwake) {
        Restart();
        playing_ = true;
    }
}

void ParticleSystem::OnDisable() {
    GetWorld().System<ParticleScene>().Remove(*this);
    count_ = 0;
    playing_ = paused_ = emitting_ = false;
}

void ParticleSystem::Update() {
    const Time& time = GetWorld().GetTime();
    Advance(useUnscaledTime ? time.UnscaledDeltaTime() : time.DeltaTime());
}

void ParticleSystem::Restart() {
    count_ = 0;
    cycleTime_ = 0.0f;
    emitDebt_ = 0.0f;
    emitting_ = true;
    paused_ = false;
}

void ParticleSystem::Play(bool withChildren) {
    ForEach(withChildren, [](ParticleSystem& s) {
        // Three cases: a paused system resumes where it was, one with nothing left starts over,
        // and one whose particles are still finishing keeps them and its place in the cycle.
        if (s.paused_) {
            s.paused_ = false;
        } else if (!s.IsAlive()) {
            s.Restart();
        } else {
            s.emitting_ = true;
        }
        s.playing_ = true;
    });
}

void ParticleSystem::Pause(bool withChildren) {
    ForEach(withChildren, [](ParticleSystem& s) {
        if (s.playing_) s.paused_ = true;
    });
}

void ParticleSystem::Stop(bool withChildren, bool clear) {
    ForEach(withChildren, [clear](ParticleSystem& s) {
        // `playing_` stays set on purpose: Advance must keep running for the remaining particles
        // to age and die.
        s.emitting_ = false;
        s.paused_ = false;
        if (clear) s.count_ = 0;
    });
}

void ParticleSystem::Simulate(float seconds, bool withChildren) {
    ForEach(withChildren, [seconds](ParticleSystem& s) {
        // A system on an object that was never activated has no buffer yet.
        if (s.particles_.empty()) s.Awake();
        // Reseeding makes repeated calls with the same settings draw the same random sequence.
        s.rng_ = s.seed ? static_cast<uint32_t>(s.seed) : 1u;
        s.Restart();
        s.playing_ = true;
        // The last step takes the remainder: 0.05 s runs as one step of 1/30 s and one of about
        // 0.0167 s.
        for (float left = seconds; left > 0.0f; left -= kSimulateStep) s.Step(std::min(left, kSimulateStep));
        s.paused_ = true;
    });
}

void ParticleSystem::Advance(float seconds) {
    if (!playing_ || paused_ || seconds <= 0.0f) return;
    Step(seconds);
}

float ParticleSystem::Random01() {
    // xorshift32: cheap, and the same on every platform.
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    // Keeps the top 24 bits, which a float holds exactly, so the result lies in [0, 1) and never
    // rounds up to 1.
    return static_cast<float>(rng_ >> 8) * (1.0f / 16777216.0f);
}

void ParticleSystem::Step(float dt) {
    // Age and move the live particles; the dead leave by swapping with the last.
    const Vec3 fall = Vec3(0.0f, -gravity * kWorldGravity, 0.0f);
    // Local particles store velocity in the object's space, so world-down is turned into that
    // space to keep pointing down when the object is tilted.
    const Vec3 localFall =
        simulationSpace == ParticleSpace::Local ? glm::inverse(GetTransform().Rotation()) * fall : fall;
    // With drag 2 and dt 0.1, 0.8 of the velocity remains. The floor of 0 stops a long step from
    // reversing the motion.
    const float keep = std::max(0.0f, 1.0f - drag * dt);
    for (int i = 0; i < count_;) {
        Particle& p = particles_[static_cast<size_t>(i)];
        p.age += dt;
        if (p.age >= p.lifetime) {
            // `i` is not advanced, because the particle moved into this slot has not been aged yet
            // in this step.
            p = particles_[static_cast<size_t>(--count_)];
            continue;
        }
        p.velocity = (p.velocity + localFall * dt) * keep;
        p.position += p.velocity * dt;
        ++i;
    }

    if (!emitting_) return;
    const float before = cycleTime_;
    const float after = before + dt;
    // The window excludes `before` and includes `after`, so a burst on a step boundary fires once;
    // a burst at 0 needs the extra case because no earlier step could reach it.
    for (const ParticleBurst& burst : bursts)
        if ((burst.time > before || (before == 0.0f && burst.time == 0.0f)) && burst.time <= after) Emit(burst.count);
    // Fractions carry over: at 25 per second and dt 0.1 the debt is 2.5, so 2 spawn and 0.5
    // remains; the next step owes 3.
    emitDebt_ += rateOverTime * std::min(dt, std::max(0.0f, duration - before));
    // The cycle's last step settles the rounding of the rate.
    const int owed = static_cast<int>(after >= duration ? std::lround(emitDebt_) : std::floor(emitDebt_));
    emitDebt_ -= static_cast<float>(owed);
    Emit(owed);
    cycleTime_ = after;
    if (cycleTime_ >= duration) {
        if (looping && duration > 0.0f) {
            // With duration 1, a clock at 1.04 wraps to 0.04. Bursts up to 0.04 fire now, since
            // the next step looks only at later times.
            cycleTime_ = std::fmod(cycleTime_, duration);
            for (const ParticleBurst& burst : bursts)
                if (burst.time <= cycleTime_) Emit(burst.count);
        } else {
            cycleTime_ = duration;
            emitting_ = false;
        }
    }
}

void ParticleSystem::Emit(int n) {
    const Transform& t = GetTransform();
    for (int k = 0; k < n && count_ < static_cast<int>(particles_.size()); ++k) {
        Vec3 position(0.0f), direction = kForward;
        switch (shape) {
            case ParticleShape::Point:
            case ParticleShape::Sphere: {
                // A uniform direction; a uniform point of the ball along it.
                const float z = Random01() * 2.0f - 1.0f;
                const float phi = Random01() * 6.2831853f;
                const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
                direction = Vec3(r * std::cos(phi), z, r * std::sin(phi));
                // Volume grows with the cube of the radius, so the cube root keeps the density
                // even: half the particles land beyond 0.79 of the radius.
                if (shape == ParticleShape::Sphere) position = direction * radius * std::cbrt(Random01());
                break;
            }
            case ParticleShape::Cone: {
                const float phi = Random01() * 6.2831853f;
                // The square root spreads points evenly over the base disc. The same value tilts
                // the direction, from straight ahead at the centre to the full `angle` at the rim.
                const float along = std::sqrt(Random01());
                const Vec3 spoke(std::cos(phi), std::sin(phi), 0.0f);
                const float spread = std::tan(glm::radians(angle));
                position = spoke * radius * along;
                direction = glm::normalize(kForward + spoke * spread * along);
                break;
            }
            case ParticleShape::Box: position = (Vec3(Random01(), Random01(), Random01()) - 0.5f) * boxSize; break;
        }
        Particle& p = particles_[static_cast<size_t>(count_++)];
        const float speed = Lerp(startSpeed, Random01());
        // World particles take the object's pose once, at birth; local ones stay in its space and
        // are converted on each read by WorldPosition and WorldVelocity.
        if (simulationSpace == ParticleSpace::World) {
            p.position = t.TransformPoint(position);
            p.velocity = t.Rotation() * direction * speed;
        } else {
            p.position = position;
            p.velocity = direction * speed;
        }
        p.age = 0.0f;
        // The minimum keeps age / lifetime finite in SizeOf and ColorOf.
        p.lifetime = std::max(1e-3f, Lerp(startLifetime, Random01()));
        p.size = Lerp(startSize, Random01());
    }
}

float ParticleSystem::SizeOf(const Particle& p) const {
    return sizeOverLife.Empty() ? p.size : p.size * sizeOverLife.Evaluate(p.age / p.lifetime);
}

Vec4 ParticleSystem::ColorOf(const Particle& p) const {
    const float t = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
    return startColor + (endColor - startColor) * t;
}

Vec3 ParticleSystem::WorldPosition(const Particle& p) const {
    return simulationSpace == ParticleSpace::World ? p.position : GetTransform().TransformPoint(p.position);
}

Vec3 ParticleSystem::WorldVelocity(const Particle& p) const {
    return simulationSpace == ParticleSpace::World ? p.velocity : GetTransform().Rotation() * p.velocity;
}

}  // namespace vek::engine
