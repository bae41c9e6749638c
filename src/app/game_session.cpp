// The glue between the app and the game: the one place that knows the store, the content, the
// interface module and the game's actor core.
#include "app/game_session.h"

#include "app/debug_overlay.h"
#include "app/hot_reload.h"
#include "engine/content/content.h"
#include "engine/core/assert.h"
#include "engine/core/prefs.h"
#include "engine/core/world.h"
#include "engine/store/data_dir.h"
#include "engine/store/store.h"
#include "engine/ui/fixed_joystick.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_focus.h"
#include "game/actor/input_manager.h"
#include "game/flow/game_manager.h"
#include "game/game_types.h"
#include "game/settings/player_settings.h"

#include <algorithm>
#include <ostream>
#include <string_view>

namespace vek::app {

namespace {

constexpr const char* kGameScene = "Vek";

/// The first live component of type T, cached in `cache` until it goes away (a scene load).
template <typename T>
T* Cached(engine::World& world, engine::Weak<T>& cache) {
    if (!cache) cache = world.FindObjectOfType<T>();
    return cache.Get();
}

}  // namespace

// Declared so the world goes first: its components may use the store and the assets until their
// last hook. The store keeps a reference to the world's log but never writes to it on closing.
struct GameSession::Parts {
    explicit Parts(const Settings& s) : settings(s), world(engine::WorldSettings{.seed = s.seed}) {
        game::RegisterGameTypes(registry);
    }

    Settings settings;
    engine::TypeRegistry registry;
    std::unique_ptr<engine::Assets> assets;
    std::unique_ptr<engine::KeyValueStore> store;
    engine::World world;
    std::unique_ptr<HotReload> reload;  // after the world, so they go first: each holds a frame hook
    std::unique_ptr<DebugOverlay> overlay;
    engine::Weak<engine::FixedJoystick> joystick;
    engine::Weak<game::InputManager> player;
    std::filesystem::path dataDir;
    bool scriptFailed = false;
};

GameSession::GameSession(const Settings& settings) : parts_(std::make_unique<Parts>(settings)) {}

GameSession::~GameSession() = default;

engine::World& GameSession::GetWorld() { return parts_->world; }

bool GameSession::Start(std::ostream& err) {
    Parts& p = *parts_;
    const std::vector<engine::ContentError> errors = engine::ValidateContent(p.settings.contentRoot, p.registry);
    if (!errors.empty()) {
        for (const engine::ContentError& error : errors) err << error.ToString() << '\n';
        err << "vek: refusing to start: " << errors.size() << (errors.size() == 1 ? " error" : " errors")
            << " in content " << p.settings.contentRoot.string() << '\n';
        return false;
    }

    p.dataDir = engine::ResolveDataDir(p.settings.dataDir);
    p.store = engine::KeyValueStore::Open(p.dataDir / engine::kStoreFileName, p.world.GetLog());
    p.store->SetObserver([&world = p.world](std::string_view key, int value) {
        world.Events().Emit("store", {{"key", key}, {"value", value}});
    });
    p.world.System<engine::Prefs>().Attach(p.store.get());

    p.assets = std::make_unique<engine::Assets>(p.settings.contentRoot, p.registry);
    p.world.SetSceneLoader(engine::MakeSceneLoader(*p.assets));
    if (p.settings.leveltest) p.world.System<game::StartOverride>().leveltest = game::LevelTest{*p.settings.leveltest};
    if (!p.world.LoadSceneNow(kGameScene)) {
        err << "vek: cannot load the scene '" << kGameScene << "' from " << p.settings.contentRoot.string() << '\n';
        return false;
    }
    p.reload = std::make_unique<HotReload>(*p.assets, p.world);
    p.overlay = std::make_unique<DebugOverlay>(p.world, p.reload.get());
    return true;
}

void GameSession::SetStick(float x, float y) {
    engine::FixedJoystick* joystick = Cached(parts_->world, parts_->joystick);
    if (!joystick) {
        parts_->world.GetLog().Warn("no on-screen joystick in the scene for the stick ({}, {})", x, y);
        return;
    }
    joystick->HoldAt({x, y});
}

void GameSession::Button(ScriptButton button, bool down) {
    game::InputManager* input = Cached(parts_->world, parts_->player);
    if (!input) {
        parts_->world.GetLog().Warn("no player input in the scene for the button '{}'", ScriptButtonName(button));
        return;
    }
    switch (button) {
        case ScriptButton::Attack: down ? input->AttackDown() : input->AttackUp(); break;
        case ScriptButton::Dodge: down ? input->DashDown() : input->DashUp(); break;
        case ScriptButton::Qte: down ? input->QTEDown() : input->QTEUp(); break;
    }
}

void GameSession::Click(std::string_view operation) {
    engine::World& world = parts_->world;
    if (world.System<engine::UiOperations>().Click(operation)) return;
    // The script expected a button the player could press; what follows would play another game.
    world.GetLog().Error("click '{}': no active interface button is bound to that operation", operation);
    parts_->scriptFailed = true;
    world.Quit();
}

bool GameSession::TakeKey(engine::Key key) { return parts_->world.System<game::PlayerSettings>().OfferKey(key); }

std::optional<engine::Key> GameSession::GameKey(engine::Key key) const {
    return parts_->world.System<game::PlayerSettings>().GameKey(key);
}

void GameSession::KeysPolled(engine::World& world, const engine::InputState& keys) {
    world.System<engine::UiNavigation>().Step(keys, world.GetTime().UnscaledDeltaTime(), engine::Vec2(0.0f), false);
}

bool GameSession::ScriptFailed() const { return parts_->scriptFailed; }

const std::filesystem::path& GameSession::DataDir() const { return parts_->dataDir; }

HotReload* GameSession::ContentReload() { return parts_->reload.get(); }

DebugOverlay* GameSession::Overlay() { return parts_->overlay.get(); }

std::vector<std::string> ValidateGameContent(const std::filesystem::path& root) {
    engine::TypeRegistry registry;
    game::RegisterGameTypes(registry);
    std::vector<std::string> lines;
    for (const engine::ContentError& error : engine::ValidateContent(root, registry)) lines.push_back(error.ToString());
    return lines;
}

std::vector<std::string> UnusedGameKinds(const std::filesystem::path& root) {
    // Kinds that by their description do nothing at run time: they load, so content written for
    // them stays valid, but naming one could only be for show.
    static constexpr std::string_view kInertKinds[] = {
        "ActorList",                // a data asset nothing reads
        "BattleCamera",             // data only: it claims its instance and nothing reads it
        "CameraLevel2Clip",         // every hook of its behaviour does nothing
        "CameraLevel2Track",        // binds to nothing and holds only CameraLevel2Clip
        "CustomRenderPassFeature",  // a placeholder pass that does nothing
        "SetSkillCommand2D",        // a tree task that plays nothing and keeps no result
        "ShakeManager",             // data only: one impulse source nothing fires
        "SkillList",                // a data asset nothing reads
        "TransitionLibrary",        // skills carry it for the authoring side; nothing reads it
        "TutorialRenderFeature",    // a placeholder pass that blits an empty source: draws nothing
    };
    engine::TypeRegistry registry;
    game::RegisterGameTypes(registry);
    for (std::string_view kind : kInertKinds)
        VEK_ASSERT(registry.Find(kind) != nullptr, "an exempted kind is no longer registered");
    std::vector<std::string> unused = engine::UnusedKinds(root, registry);
    std::erase_if(
        unused, [](const std::string& name) { return std::ranges::find(kInertKinds, name) != std::end(kInertKinds); });
    return unused;
}

}  // namespace vek::app
