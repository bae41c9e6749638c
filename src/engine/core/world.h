// The world: owns objects, runs the frame loop, holds time, input, log, events and randomness.
//
// Frame order of Step(), every rendered frame:
//  1. input poll (the input source fills the key state);
//  2. pending Start hooks; then fixed steps: while the accumulated scaled time allows one more
//     fixed step, run FixedUpdate on every active component, then the Physics hooks (bodies step,
//     trigger enters are delivered); time scale 0 runs none;
//  3. pending Start hooks; Update; the Trees hooks (behaviour trees tick); routines resume;
//  4. the Animation hooks (animation players advance, end callbacks fire);
//  5. the Sequencer hooks (sequence players evaluate);
//  6. LateUpdate; the CameraBrain hooks;
//  7. the Render hooks; end-of-frame routines resume; destroyed objects go away; a requested
//     scene load happens.
// Callbacks run in component creation order. Objects and components created during a phase join
// the loop from the next phase on; Start runs before their first per-frame callback.
#pragma once

#include "engine/core/events.h"
#include "engine/core/input_state.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/core/routine.h"
#include "engine/core/screen.h"
#include "engine/core/time.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vek::engine {

/// A per-world engine service (physics, animation, sequencer...). Created on first use by
/// World::System<T>(), destroyed after every object of the world is gone.
class WorldSystem {
public:
    virtual ~WorldSystem() = default;
};

enum class FramePhase : uint8_t { Physics, Trees, Animation, Sequencer, CameraBrain, Render, Count };

struct WorldSettings {
    float fixedDeltaTime = 0.02f;  // seconds of game time
    uint32_t seed = 0;
};

class World {
public:
    explicit World(WorldSettings settings = {});
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    /// Creates an active object (a root when `parent` is null).
    Object& CreateObject(std::string name, Transform* parent = nullptr);
    /// Asks for destruction of the object and its descendants at the end of the frame.
    void Destroy(Object& object);
    /// Asks for destruction of one component at the end of the frame.
    void Destroy(Component& component);
    /// Destroys now (hooks run at once). Only between frames or from loaders, never from inside a
    /// callback of this world: it would change the lists the frame loop walks. Called from inside
    /// one (a frame callback, a hook, a component waking at the end of a creation batch) it asserts.
    void DestroyImmediate(Object& object);
    /// Keeps a root object (and its descendants) across scene loads.
    void DontDestroyOnLoad(Object& object);

    /// The root objects in creation order (objects being destroyed included).
    std::vector<Object*> Roots() const;
    /// A root by name, or a descendant by "/Root/Child" or "Root/Child" path; nullptr if none.
    Object* Find(std::string_view path) const;
    /// The first active, enabled component of type T in creation order.
    template <typename T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (Component* c : components_)
            if (auto* t = dynamic_cast<T*>(c); t && (includeInactive ? !c->destroying_ : c->IsActiveAndEnabled()))
                return t;
        return nullptr;
    }
    size_t ObjectCount() const { return objects_.size(); }
    /// Components of every object, those being destroyed this frame included.
    size_t ComponentCount() const { return components_.size(); }

    /// While a batch lives, Awake and OnEnable of new components wait; they run, in creation order,
    /// when the outermost batch ends. Scene loading uses this so every field and reference is set
    /// before any component wakes.
    class CreationBatch {
    public:
        explicit CreationBatch(World& world);
        ~CreationBatch();
        CreationBatch(const CreationBatch&) = delete;
        CreationBatch& operator=(const CreationBatch&) = delete;

    private:
        World& world_;
    };

    /// Steps one rendered frame of `realDeltaSeconds` of real time.
    void Step(double realDeltaSeconds);

    /// Whether the frame under way has reached the hooks of `phase` (between frames every phase
    /// counts as reached: the last frame ran them all).
    bool PhaseReached(FramePhase phase) const { return phaseReached_ >= static_cast<int>(phase); }

    /// Adds a callback for an engine phase (physics, trees, animation...); returns an id.
    int AddFrameHook(FramePhase phase, std::function<void()> hook);
    void RemoveFrameHook(int id);

    /// The world's single T (constructed as T(World&) on first use); T derives from WorldSystem.
    template <typename T>
    T& System() {
        static const char key = 0;
        for (auto& [k, system] : systems_)
            if (k == &key) return static_cast<T&>(*system);
        systems_.emplace_back(&key, std::make_unique<T>(*this));
        return static_cast<T&>(*systems_.back().second);
    }

    Time& GetTime() { return time_; }
    const Time& GetTime() const { return time_; }
    InputState& Input() { return input_; }
    const InputState& Input() const { return input_; }
    void SetInputSource(InputSource* source) { inputSource_ = source; }
    Log& GetLog() { return log_; }
    EventLog& Events() { return events_; }
    Random& GetRandom() { return random_; }
    /// The seed the world's random source started from (WorldSettings::seed).
    uint32_t Seed() const { return seed_; }
    RoutineScheduler& Routines() { return routines_; }

    /// Asks the loop to end after the frame under way; `reason` names why (the `quit` event's
    /// reason). The first request's reason stands.
    void Quit(std::string_view reason = "quit") {
        if (!quitRequested_) quitReason_ = reason;
        quitRequested_ = true;
    }
    bool QuitRequested() const { return quitRequested_; }
    const std::string& QuitReason() const { return quitReason_; }
    void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }
    /// Frames per second the window loop aims for; -1 means as fast as possible.
    int TargetFrameRate() const { return targetFrameRate_; }

    /// Builds the objects of scene `name` into the world; returns false (after logging) on failure.
    using SceneLoader = std::function<bool(World&, const std::string& name)>;
    void SetSceneLoader(SceneLoader loader) { sceneLoader_ = std::move(loader); }
    /// Loads a scene at the end of the current frame: every object that is not persistent is
    /// destroyed, then the loader builds the new scene.
    void LoadScene(std::string name) { pendingScene_ = std::move(name); }
    /// Loads a scene now (between frames; from inside a callback it asserts, as DestroyImmediate);
    /// returns the loader's result.
    bool LoadSceneNow(const std::string& name);
    const std::string& SceneName() const { return sceneName_; }

    Screen& GetScreen() { return screen_; }
    const Screen& GetScreen() const { return screen_; }

    /// The platform: the application was sent to the background or lost the focus (true), or came
    /// back (false). Each change calls OnApplicationPause on every active, enabled component, in
    /// creation order; a repeat of the current state calls nothing.
    void SetApplicationPaused(bool paused);
    bool ApplicationPaused() const { return applicationPaused_; }

private:
    friend class Object;
    friend class Component;

    void Register(Component& component);
    void Activate(Component& component);
    void Deactivate(Component& component);
    void RunPendingStarts();
    void RunHooks(FramePhase phase);
    template <typename Fn>
    void ForEachLive(size_t pass, uint8_t skipBit, Fn&& fn);
    void DestroyPending();
    void DestroyNow(Object& object);
    void ReleaseComponent(Component& component);
    void MarkDestroying(Object& object);
    /// Marks the world as walking its lists until End() or destruction; nests.
    class Iterating {
    public:
        explicit Iterating(World& world) : world_(&world) { ++world_->iterating_; }
        ~Iterating() { End(); }
        Iterating(const Iterating&) = delete;
        Iterating& operator=(const Iterating&) = delete;
        void End() {
            if (world_) --world_->iterating_;
            world_ = nullptr;
        }

    private:
        World* world_;
    };

    Time time_;
    InputState input_;
    InputSource* inputSource_ = nullptr;
    Log log_;
    EventLog events_{time_};
    Random random_;
    uint32_t seed_;
    RoutineScheduler routines_{time_};

    std::vector<std::pair<const void*, std::unique_ptr<WorldSystem>>> systems_;
    std::vector<std::unique_ptr<Object>> objects_;
    std::vector<Component*> components_;  // creation order
    // The per-step passes (FixedUpdate, Update, LateUpdate): creation order, without the
    // components known not to override the pass's hook, so a pass visits only those that do.
    static constexpr size_t kPassCount = 3;
    std::vector<Component*> passes_[kPassCount];
    std::vector<Component*> pendingStart_;
    std::vector<Component*> batchPending_;  // waiting for the creation batch to end
    std::vector<Object*> pendingDestroy_;
    std::vector<Component*> pendingComponentDestroy_;
    int batchDepth_ = 0;
    int iterating_ = 0;  // callbacks running: the lists must not lose entries now
    double accumulator_ = 0.0;

    struct Hook {
        int id;
        FramePhase phase;
        std::function<void()> fn;
        bool removed = false;
    };
    // Boxed, so a hook added or removed while hooks run never moves the one that is running.
    std::vector<std::unique_ptr<Hook>> hooks_;
    int nextHookId_ = 1;
    int runningHooks_ = 0;
    int phaseReached_ = static_cast<int>(FramePhase::Count);  // the latest phase of this frame

    bool quitRequested_ = false;
    std::string quitReason_;
    bool applicationPaused_ = false;
    Screen screen_;
    int targetFrameRate_ = -1;
    SceneLoader sceneLoader_;
    std::string pendingScene_;
    std::string sceneName_;
    bool tearingDown_ = false;
};

}  // namespace vek::engine
