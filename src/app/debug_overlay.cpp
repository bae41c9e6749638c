/*
 * Times each frame in real time and draws that, with the state of the scene, on a canvas it builds
 * in code. The constructor's frame hook drives everything: Frame records the time, reads the key,
 * builds the objects if their root is gone, sets the message and, only while shown, refreshes the
 * actors, the bars and the text. The world holds the objects and this class keeps weak handles, so
 * a handle is tested before use and a scene load leads to a rebuild. Frame advances next_ before
 * anything reads the ring, so Frame and WritePanel both count from its oldest slot.
 */
#include "app/debug_overlay.h"

#include "app/hot_reload.h"
#include "engine/bt/behavior_tree.h"
#include "engine/camera/camera_system.h"
#include "engine/camera/virtual_camera.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/sequencer/sequence_player.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_layer.h"
#include "engine/ui/ui_text.h"
#include "game/actor/state_manager.h"
#include "game/animation/animation_manager.h"
#include "game/effects/pool_manager.h"

#include <fmt/format.h>

#include <algorithm>
#include <iterator>

namespace vek::app {

namespace {

using engine::Vec2;
using engine::Vec4;

constexpr float kPanelWidth = 430.0f;      // units of the 960 x 540 canvas
constexpr float kGraphHeight = 48.0f;      // units for kGraphMs
constexpr float kGraphMs = 100.0f / 3.0f;  // two frames at 60 per second
constexpr float kBarWidth = 3.0f;
constexpr float kFontSize = 13.0f;
constexpr size_t kMaxPools = 8;  // pools listed

/// A child rectangle of `parent`, placed by its top-left corner from the parent's top-left.
engine::Object& Rect(engine::World& world, const char* name, engine::Object& parent, Vec2 topLeft, Vec2 size) {
    engine::Object& object = world.CreateObject(name, &parent.GetTransform());
    auto& rect = object.AddComponent<engine::RectTransform>();
    // With anchors and pivot all at (0, 1), the position is measured from the parent's top-left
    // corner with y pointing up. The next line therefore negates y: a top-left of (8, 420) becomes
    // (8, -420).
    rect.anchorMin = rect.anchorMax = rect.pivot = Vec2(0.0f, 1.0f);
    rect.anchoredPosition = Vec2(topLeft.x, -topLeft.y);
    rect.sizeDelta = size;
    return object;
}

engine::UiText& Text(engine::Object& object, Vec4 color) {
    auto& text = object.AddComponent<engine::UiText>();
    text.fontSize = kFontSize;
    text.color = color;
    text.align = engine::TextAlign::Left;
    text.verticalAlign = 1.0f;
    return text;
}

engine::UiImage& Image(engine::Object& object, Vec4 color) {
    auto& image = object.AddComponent<engine::UiImage>();
    image.color = color;
    return image;
}

}  // namespace

DebugOverlay::DebugOverlay(engine::World& world, const HotReload* reload)
    : world_(world), reload_(reload), last_(std::chrono::steady_clock::now()) {
    actors_.reserve(8);
    // The hook captures this, so the overlay must stay at one address and the destructor must
    // remove the hook. last_ starts at construction, which makes the first recorded time the span
    // from there to the first hook call.
    hook_ = world_.AddFrameHook(engine::FramePhase::CameraBrain, [this] { Frame(); });
}

DebugOverlay::~DebugOverlay() { world_.RemoveFrameHook(hook_); }

// Frame calls this whenever root_ no longer points to a live object. It replaces every handle, so
// none is left pointing into the previous scene.
void DebugOverlay::Build() {
    engine::Object& root = world_.CreateObject("DebugOverlay");
    root.AddComponent<engine::UiCanvas>();
    root.AddComponent<engine::RectTransform>();
    root_ = engine::Weak<engine::Object>(&root);

    engine::Object& panel = Rect(world_, "Panel", root, {8.0f, 8.0f}, {kPanelWidth, 300.0f});
    Image(panel, {0.0f, 0.0f, 0.0f, 0.6f});
    panelObject_ = engine::Weak<engine::Object>(&panel);
    engine::Object& graph =
        Rect(world_, "Graph", panel, {6.0f, 6.0f}, {kBarWidth * static_cast<float>(kFrames), kGraphHeight});
    Image(graph, {1.0f, 1.0f, 1.0f, 0.08f});
    // The bars start with no height; Frame sizes them while the panel is shown. Their 120 steps of
    // 3 units fill the graph's 360, which fits the 430 of the panel.
    for (size_t i = 0; i < kFrames; ++i) {
        engine::Object& bar = Rect(world_, "Bar", graph, {kBarWidth * static_cast<float>(i), 0.0f}, {kBarWidth, 0.0f});
        bars_[i] = {engine::Weak<engine::RectTransform>(bar.GetComponent<engine::RectTransform>()),
                    engine::Weak<engine::UiImage>(&Image(bar, {0.4f, 0.9f, 0.4f, 0.9f}))};
    }
    // The graph ends 6 + 48 = 54 units down the panel, so starting the lines at 58 leaves a gap of
    // 4.
    engine::Object& lines = Rect(world_, "Lines", panel, {6.0f, kGraphHeight + 10.0f}, {kPanelWidth - 12.0f, 230.0f});
    panelText_ = engine::Weak<engine::UiText>(&Text(lines, {1.0f, 1.0f, 1.0f, 1.0f}));

    engine::Object& message = Rect(world_, "Message", root, {8.0f, 420.0f}, {944.0f, 112.0f});
    messageBack_ = engine::Weak<engine::UiImage>(&Image(message, {0.0f, 0.0f, 0.0f, 0.7f}));
    engine::Object& messageLines = Rect(world_, "Text", message, {6.0f, 4.0f}, {932.0f, 104.0f});
    messageText_ = engine::Weak<engine::UiText>(&Text(messageLines, {1.0f, 1.0f, 1.0f, 1.0f}));
    // Actors found before belong to the scene that went away with the old root, so the next shown
    // frame must search again.
    actors_.clear();
    actorsFound_ = false;
}

// Walks the scene's trees depth first and keeps weak handles to each actor's parts. The animation
// manager and the tree may be missing; WritePanel copes with either.
void DebugOverlay::FindActors() {
    actors_.clear();
    // Set even if nothing is found, so a scene without actors is not searched again on every
    // frame.
    actorsFound_ = true;
    // A lambda cannot name itself, so it is passed to itself as self in order to recurse.
    auto visit = [this](auto&& self, engine::Transform& node) -> void {
        engine::Object& object = node.GetObject();
        if (auto* state = object.GetComponent<game::StateManager>();
            state && state->Type != game::CharacterType::Bullet)
            actors_.push_back({engine::Weak<game::StateManager>(state),
                               engine::Weak<game::AnimationManager>(object.GetComponent<game::AnimationManager>()),
                               engine::Weak<engine::BehaviorTree>(object.GetComponent<engine::BehaviorTree>())});
        for (engine::Transform* child : node.Children()) self(self, *child);
    };
    // Skips the overlay's own canvas, whose many bars hold no actors.
    for (engine::Object* root : world_.Roots())
        if (root != root_.Get()) visit(visit, root->GetTransform());
}

void DebugOverlay::WritePanel() {
    panel_.clear();
    auto out = std::back_inserter(panel_);
    float sum = 0.0f, worst = 0.0f;
    for (float ms : frameMs_) {
        sum += ms;
        worst = std::max(worst, ms);
    }
    // next_ is the slot to be written next, so the newest time is one before it. Adding kFrames
    // first keeps the unsigned subtraction from wrapping: next_ = 0 gives (0 + 119) % 120 = 119.
    const float latest = frameMs_[(next_ + kFrames - 1) % kFrames];
    fmt::format_to(out, "frame {:.1f} ms   mean {:.1f}   worst {:.1f}   time scale {:.2f}\n", latest,
                   sum / static_cast<float>(kFrames), worst, world_.GetTime().TimeScale());

    for (const Actor& actor : actors_) {
        const game::StateManager* state = actor.state.Get();
        if (!state) continue;
        const engine::SequencePlayer* player = actor.animation ? actor.animation->pd.Get() : nullptr;
        const engine::BehaviorTree* tree = actor.tree.Get();
        fmt::format_to(out, "{}: {}  t {:.2f}  tree {}\n", state->GetObject().Name(),
                       state->currentState.empty() ? "-" : state->currentState, player ? player->GetTime() : 0.0,
                       tree && !tree->RunningNode().empty() ? tree->RunningNode() : "-");
    }

    if (const engine::VirtualCamera* camera = world_.System<engine::CameraSystem>().LiveCamera())
        fmt::format_to(out, "camera {} (priority {})\n", camera->GetObject().Name(), camera->Priority());
    else
        fmt::format_to(out, "camera: none\n");

    if (game::PoolManager* pools = game::PoolManager::Instance(world_)) {
        size_t active = 0, all = 0, listed = 0;
        for (const auto& [name, pool] : pools->PoolMain) {
            active += pool->CountActive();
            all += pool->CountAll();
        }
        fmt::format_to(out, "pools: {} in use of {}\n", active, all);
        // The size of the pool in use is tested first, so idle pools do not use up the limit. With
        // ten pools in use the first eight in the map's order are listed, while the totals above
        // still count all ten.
        for (const auto& [name, pool] : pools->PoolMain)
            if (pool->CountActive() > 0 && listed++ < kMaxPools)
                fmt::format_to(out, "  {}: {}/{}\n", name, pool->CountActive(), pool->CountAll());
    }
}

void DebugOverlay::Frame() {
    const auto now = std::chrono::steady_clock::now();
    // Recorded before any early return, so the graph already has its history when the panel is
    // opened.
    frameMs_[next_] = std::chrono::duration<float, std::milli>(now - last_).count();
    next_ = (next_ + 1) % kFrames;
    last_ = now;
    if (world_.Input().Down(engine::Key::F1)) visible_ = !visible_;

    const std::string_view message = reload_ ? reload_->Message() : std::string_view{};
    // Nothing is built until there is something to show. Once the root exists the frame goes on
    // even when hidden, because the SetActive calls below are what switch the message and the
    // panel off.
    if (!visible_ && message.empty() && !root_) return;
    if (!root_) Build();

    if (engine::UiText* text = messageText_.Get()) {
        if (text->text != message) text->text.assign(message.data(), message.size());
        const bool error = reload_ && reload_->MessageIsError();
        text->color = error ? Vec4(1.0f, 0.45f, 0.4f, 1.0f) : Vec4(0.5f, 1.0f, 0.5f, 1.0f);
    }
    if (engine::UiImage* back = messageBack_.Get()) back->GetObject().SetActive(!message.empty());
    if (engine::Object* panel = panelObject_.Get()) panel->SetActive(visible_);
    if (!visible_) return;

    // One lost state is enough to redo the whole list, so WritePanel runs on handles refreshed in
    // this same frame.
    if (!actorsFound_ || std::any_of(actors_.begin(), actors_.end(), [](const Actor& a) { return !a.state; }))
        FindActors();
    for (size_t i = 0; i < kFrames; ++i) {
        engine::RectTransform* rect = bars_[i].rect.Get();
        engine::UiImage* image = bars_[i].image.Get();
        if (!rect || !image) continue;
        // next_ now marks the oldest time, so the bars run from oldest at the left to newest at
        // the right. With next_ = 5, bar 0 reads slot 5 and bar 119 reads slot 124 % 120 = 4.
        const float ms = frameMs_[(next_ + i) % kFrames];
        // Longer frames are cut off at the top of the graph: 16.7 ms gives about 24 units, while
        // 50 ms gives the full 48.
        rect->sizeDelta.y = std::min(ms, kGraphMs) / kGraphMs * kGraphHeight;
        // A bar hangs from its top edge, so the top is lowered until the bottom rests on the
        // graph's floor. A height of 24 puts the top at -24 and the bottom at -48.
        rect->anchoredPosition.y = -kGraphHeight + rect->sizeDelta.y;
        // The colour changes at half the scale, about 16.7 ms, so a 20 ms frame is already drawn
        // in the warning colour.
        image->color = ms > kGraphMs / 2.0f ? Vec4(1.0f, 0.5f, 0.3f, 0.9f) : Vec4(0.4f, 0.9f, 0.4f, 0.9f);
    }
    WritePanel();
    if (engine::UiText* text = panelText_.Get(); text && text->text != panel_) text->text = panel_;
}

}  // namespace vek::app
