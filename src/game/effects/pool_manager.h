// The effect pool: one pool of scene objects per effect template, and the spawn every spawner uses.
//
// Contract:
// - One PoolManager per world holds the service (the first to wake, "claim if empty"); Start
//   empties `PoolMain`, whatever was cloned until then stays where it is, unreachable by a pool.
// - Templates are template files (content paths); a pool's key is the template's root `name`.
//   `UpdatePool(template)` makes it the current template (always) and adds a pool under its name
//   when there is none: the generic pool with the double-release check, `defaultCapacity` and
//   `maxSize`. Every pool clones the current template, whichever template it was made for, as a
//   child of this object, named "<name>(Clone)".
// - Pool callbacks: create clones; get activates the object (its particle systems play) and logs
//   the error "<object name>没有挂载ResetEffectByTime" when it has none; release deactivates it;
//   destroy destroys it and takes it off `Parent`'s VFXList when `Parent` is set.
// - `清理全部()` logs "全部删除" and returns every live effect, the latest first.
// - `Spawn` is the spawn protocol: UpdatePool, a get from the pool under the template's name, then
//   `ResetEffectByTime.Init(unbindTime, actor)`; placing the object is the spawner's job. It
//   returns nullptr when there is no service, the template cannot be read or cloned, or the clone
//   has no ResetEffectByTime.
// - Cloning reads the template through the world's WorldAssets (set by the scene loader).
// - `preload`: Start adds the pool of each entry's template name (as UpdatePool would, leaving the
//   current template as it is) and builds `count` clones of its template under this object,
//   inactive and not yet awake. A pool that needs a new item for that template takes the oldest of them
//   (numbering it then) before it clones anything, so spawns during play build nothing while they
//   last; a clone taken wakes on its first get, as a fresh one would.
#pragma once

#include "engine/content/asset_ref.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/object_pool.h"
#include "engine/core/service.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vek::game {

class ResetEffectByTime;
class StateManager;

class PoolManager : public engine::Component, public engine::Service<PoolManager, engine::ServiceClaim::IfEmpty> {
public:
    using Pool = engine::ObjectPool<engine::Weak<engine::Object>>;

    /// Whose VFXList loses an object that a pool destroys; may be empty.
    engine::Weak<StateManager> Parent;
    /// Looks names up without copying them.
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
    };
    /// One pool per template name.
    std::unordered_map<std::string, std::unique_ptr<Pool>, NameHash, std::equal_to<>> PoolMain;
    /// Effects initialised and not yet returned, in order of initialisation.
    std::vector<engine::Weak<ResetEffectByTime>> allVFX;
    int defaultCapacity = 100;
    int maxSize = 500;
    /// Clones built at Start for a template that play will spawn.
    struct Preload {
        engine::AssetPath effect;
        int count = 0;
    };
    std::vector<Preload> preload;

    void UpdatePool(const engine::AssetPath& effectTemplate);
    /// The pool under `name`, or nullptr.
    Pool* Find(std::string_view name);
    /// Returns every live effect to its pool.
    void 清理全部();

    /// The spawn protocol (see the contract); the object handed out, or nullptr.
    static engine::Object* Spawn(engine::World& world, const engine::AssetPath& effectTemplate, float unbindTime,
                                 StateManager* actor);
    /// The pool key of a live object: its name up to its first "(".
    static std::string_view PoolKey(const engine::Object& object);

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    engine::Weak<engine::Object> CreateItem();
    void GetItem(engine::Weak<engine::Object>& item);
    void ReleaseItem(engine::Weak<engine::Object>& item);
    void DestoryItem(engine::Weak<engine::Object>& item);
    /// Adds the pool under `name` when there is none (nothing for an empty name).
    void AddPool(const std::string& name);
    /// The template name of `path`, read once per path.
    const std::string& NameOf(const engine::AssetPath& path);
    /// Builds the clones `preload` asks for.
    void BuildPreloaded();
    /// The oldest clone built ahead for the current template, or nullptr.
    engine::Object* TakePreloaded();

    engine::AssetPath current_;
    std::unordered_map<std::string, std::string> names_;  // template path -> root name
    // template path -> clones built ahead and not handed to a pool yet, oldest first
    std::unordered_map<std::string, std::vector<engine::Weak<engine::Object>>> preloaded_;
    int nextId_ = 1;
};

}  // namespace vek::game
