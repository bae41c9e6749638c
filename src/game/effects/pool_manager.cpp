/*
 * Lends out effect clones from pools keyed by template name. Spawn sets the current template,
 * makes sure its pool exists and takes an item; the create callback reads that current template,
 * so UpdatePool has to come before the get. New items come from the preloaded stock first and from
 * instantiation after that. Effects come back through ResetEffectByTime, which finds the pool by
 * the clone's name, so clone names and pool keys must agree.
 */
#include "game/effects/pool_manager.h"

#include "engine/content/scene_builder.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "game/actor/state_manager.h"
#include "game/effects/reset_effect_by_time.h"

#include <algorithm>

namespace vek::game {

namespace {

constexpr size_t kLiveReserve = 512;  // allVFX entries reserved at once: a fight never grows it

void EraseObject(std::vector<engine::Weak<engine::Object>>& list, const engine::Object* object) {
    std::erase_if(list, [object](const engine::Weak<engine::Object>& o) { return o.Get() == object; });
}

}  // namespace

void PoolManager::Awake() {
    // A manager that does not win the claim never serves Spawn, so it reserves nothing.
    if (ClaimService()) allVFX.reserve(kLiveReserve);
}

void PoolManager::Start() {
    // What was cloned until now stays as it is, out of every pool's reach (a pool dropped runs no
    // callback).
    PoolMain.clear();
    // Has to follow the clear, which would otherwise drop the pools added here.
    BuildPreloaded();
}

void PoolManager::BuildPreloaded() {
    engine::Assets* assets = GetWorld().System<engine::WorldAssets>().assets;
    if (!assets) return;
    for (const Preload& entry : preload) {
        AddPool(NameOf(entry.effect));  // its first spawn then finds its pool and name made
        // Keyed by path, not by name, because TakePreloaded searches with the current template's
        // path. Two entries for one path share a list: counts of 3 and 2 leave 5 clones.
        std::vector<engine::Weak<engine::Object>>& clones = preloaded_[entry.effect.Path()];
        for (int i = 0; i < entry.count; ++i) {
            // Deactivated inside the batch: no hook of the clone runs before a pool hands it out.
            engine::World::CreationBatch batch(GetWorld());
            engine::Object* clone = engine::Instantiate(GetWorld(), *assets, entry.effect.Path(), &GetTransform());
            if (!clone) break;  // the error is logged; the pool clones on demand as without preloading
            clone->SetActive(false);
            clones.emplace_back(clone);
        }
    }
}

void PoolManager::OnDestroy() { ReleaseService(); }

// The returned reference stays valid while other names are added, since an unordered_map does not
// move its elements when it grows.
const std::string& PoolManager::NameOf(const engine::AssetPath& path) {
    auto it = names_.find(path.Path());
    if (it == names_.end()) {
        engine::Assets* assets = GetWorld().System<engine::WorldAssets>().assets;
        it = names_.emplace(path.Path(), assets ? engine::TemplateName(*assets, path.Path()) : std::string()).first;
    }
    return it->second;
}

void PoolManager::UpdatePool(const engine::AssetPath& effectTemplate) {
    // Set even when the pool already exists, because the create callback clones whatever is
    // current when the pool runs dry.
    current_ = effectTemplate;
    AddPool(NameOf(effectTemplate));
}

void PoolManager::AddPool(const std::string& name) {
    // An existing pool keeps its items and settings; capacity changes reach only pools made later.
    if (name.empty() || PoolMain.contains(name)) return;
    Pool::Callbacks callbacks{
        .create = [this] { return CreateItem(); },
        .onGet = [this](engine::Weak<engine::Object>& o) { GetItem(o); },
        .onRelease = [this](engine::Weak<engine::Object>& o) { ReleaseItem(o); },
        .onDestroy = [this](engine::Weak<engine::Object>& o) { DestoryItem(o); },
    };
    // Clamped before the cast, as -1 would wrap to a huge size_t.
    engine::PoolSettings settings{.collectionCheck = true,
                                  .defaultCapacity = static_cast<size_t>(std::max(0, defaultCapacity)),
                                  .maxSize = static_cast<size_t>(std::max(0, maxSize))};
    PoolMain.emplace(name, std::make_unique<Pool>(name, std::move(callbacks), settings, &GetWorld().GetLog()));
}

PoolManager::Pool* PoolManager::Find(std::string_view name) {
    auto it = PoolMain.find(name);
    return it == PoolMain.end() ? nullptr : it->second.get();
}

engine::Weak<engine::Object> PoolManager::CreateItem() {
    engine::Object* clone = TakePreloaded();
    if (!clone) {
        engine::Assets* assets = GetWorld().System<engine::WorldAssets>().assets;
        if (!assets || !current_) return {};
        clone = engine::Instantiate(GetWorld(), *assets, current_.Path(), &GetTransform());
    }
    if (!clone) return {};
    // Numbered at creation and not at each get, so an id follows one instance through all its
    // uses. Preloaded clones also get theirs here, which makes ids follow the order of first use.
    if (auto* timer = clone->GetComponent<ResetEffectByTime>()) timer->id = nextId_++;
    return engine::Weak<engine::Object>(clone);
}

engine::Object* PoolManager::TakePreloaded() {
    auto it = preloaded_.find(current_.Path());
    if (it == preloaded_.end()) return nullptr;
    std::vector<engine::Weak<engine::Object>>& clones = it->second;
    while (!clones.empty()) {
        engine::Object* clone = clones.front().Get();
        clones.erase(clones.begin());
        if (clone) return clone;  // one destroyed with something it was left under is skipped
    }
    return nullptr;
}

void PoolManager::GetItem(engine::Weak<engine::Object>& item) {
    engine::Object* object = item.Get();
    if (!object) return;
    // Happens before Spawn calls Init, so hooks run by this activation still see the timer's
    // earlier settings.
    object->SetActive(true);
    if (!object->GetComponent<ResetEffectByTime>())
        GetWorld().GetLog().Error("{}没有挂载ResetEffectByTime", object->Name());
}

void PoolManager::ReleaseItem(engine::Weak<engine::Object>& item) {
    if (engine::Object* object = item.Get()) object->SetActive(false);
}

void PoolManager::DestoryItem(engine::Weak<engine::Object>& item) {
    engine::Object* object = item.Get();
    if (!object) return;
    GetWorld().Destroy(*object);
    // This is the manager's own Parent, not the actor the effect was spawned for; that one is
    // handled when the timer returns the effect.
    if (StateManager* parent = Parent.Get()) EraseObject(parent->VFXList, object);
}

void PoolManager::清理全部() {
    GetWorld().GetLog().Info("全部删除");
    // Walks backwards because a successful return erases its own entry: with three effects, index
    // 2 goes and 1 and 0 keep their places. The bounds test covers a return that removes more than
    // one entry. An effect that cannot be returned stays listed, and the loop still moves on.
    for (size_t i = allVFX.size(); i-- > 0;) {
        if (i >= allVFX.size()) continue;
        if (ResetEffectByTime* effect = allVFX[i].Get())
            effect->销毁();
        else
            allVFX.erase(allVFX.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

std::string_view PoolManager::PoolKey(const engine::Object& object) {
    std::string_view name = object.Name();
    // "Fire(Clone)" gives "Fire"; without a bracket find returns npos and the whole name is the
    // key.
    return name.substr(0, name.find('('));
}

engine::Object* PoolManager::Spawn(engine::World& world, const engine::AssetPath& effectTemplate, float unbindTime,
                                   StateManager* actor) {
    PoolManager* service = Instance(world);
    if (!service) return nullptr;
    service->UpdatePool(effectTemplate);
    Pool* pool = service->Find(service->NameOf(effectTemplate));
    // Null when the template name was empty, since AddPool makes no pool for it.
    if (!pool) return nullptr;
    // A kept clone can die with an object it was left under; such entries are skipped.
    engine::Object* object = nullptr;
    // Runs at least once because an empty pool creates its item inside Get. A failed clone leaves
    // nothing inactive, which ends the loop.
    do {
        object = pool->Get().Get();
    } while (!object && pool->CountInactive() > 0);
    ResetEffectByTime* timer = object ? object->GetComponent<ResetEffectByTime>() : nullptr;
    if (!timer) return nullptr;
    // Starts the clock and lists the effect in allVFX, so it comes last, once a usable object is
    // certain.
    timer->Init(unbindTime, actor);
    return object;
}

}  // namespace vek::game
