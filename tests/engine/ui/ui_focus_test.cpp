// Keyboard and pad focus: which screen and button take it, the moves by direction with their
// repeat, and presses through the buttons' own path.
#include "engine/ui/ui_focus.h"
#include "engine/core/input_state.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/render/ui_batch.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_layer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

namespace vek::engine {
namespace {

// Drives UiNavigation directly, one Step per Frame call, on a canvas filled with screens and
// buttons. A button's operation is also its object's name and what it records in pressed_, so
// Focused() and pressed_ identify buttons by the same strings. Keys are rebuilt from nothing every
// frame: a key is held across frames only if each call passes it, and an empty Frame() releases
// everything. Changes to screens or buttons show in the focus after the next Frame.
class UiFocusTest : public testing::Test {
protected:
    UiFocusTest() : canvas_(world_.CreateObject("Canvas")) { canvas_.AddComponent<UiCanvas>(); }

    // The rectangle is as large as the canvas at its 960 x 540 reference size, so button positions
    // inside a screen are canvas positions. The order of the calls counts as the order in which
    // screens were opened.
    Object& Screen(const std::string& name, int layer = 0, std::vector<std::string> first = {}) {
        Object& object = world_.CreateObject(name, &canvas_.GetTransform());
        object.AddComponent<RectTransform>().sizeDelta = {960, 540};
        auto& screen = object.AddComponent<UiScreen>();
        screen.layer = layer;
        screen.first = std::move(first);
        return object;
    }

    /// A button running `operation` (which records its press), centred at `at` on the canvas.
    UiButton& Button(Object& parent, const std::string& operation, Vec2 at) {
        Object& object = world_.CreateObject(operation, &parent.GetTransform());
        auto& rect = object.AddComponent<RectTransform>();
        // Both anchors lie in the parent's bottom-left corner, which makes the anchored position a
        // plain coordinate with y pointing up.
        rect.anchorMin = rect.anchorMax = {0, 0};
        rect.anchoredPosition = at;
        rect.sizeDelta = {100, 40};
        auto& button = object.AddComponent<UiButton>();
        button.operation = operation;
        // The name is captured by copy, since the handler outlives this call and its reference
        // parameter.
        world_.System<UiOperations>().Register(operation, [this, operation] { pressed_.push_back(operation); });
        return button;
    }

    /// One frame with `held` keys down (and nothing else), `dt` seconds long.
    void Frame(std::vector<Key> held = {}, float dt = 0.016f, Vec2 stick = Vec2(0.0f), bool padConfirm = false) {
        keys_.BeginFrame();
        keys_.ReleaseAll();
        for (Key k : held) keys_.SetHeld(k, true);
        // The world itself is not stepped, so the frame length, the stick and the pad reach the
        // navigation exactly as given.
        Navigation().Step(keys_, dt, stick, padConfirm);
    }

    UiNavigation& Navigation() { return world_.System<UiNavigation>(); }
    std::string Focused() { return Navigation().Focused() ? Navigation().Focused()->operation : "none"; }

    World world_;
    Object& canvas_;
    InputState keys_;
    std::vector<std::string> pressed_;
};

TEST_F(UiFocusTest, TheFrontScreensPreferredOrFirstButtonTakesTheFocusAndGivesItBack) {
    // This object has no UiScreen, and its button stays active throughout the test, so it must
    // also be passed over at the end when both screens of layer 0 and the panel are hidden.
    Object& hud = world_.CreateObject("Hud", &canvas_.GetTransform());
    Button(hud, "pause", {900, 500});
    Frame();
    EXPECT_EQ(Focused(), "none") << "a button outside every screen never takes the focus";

    Object& title = Screen("Title", 0, {"continue"});
    // Both buttons share one position, so only the preferred list, and after it the order of
    // creation, can decide between them.
    Button(title, "start", {480, 300});
    UiButton& resume = Button(title, "continue", {480, 300});
    Frame();
    EXPECT_EQ(Focused(), "continue");
    resume.GetObject().SetActive(false);
    Frame();
    EXPECT_EQ(Focused(), "start") << "the preferred one is gone: the first";

    Object& panel = Screen("Panel", 1);
    Button(panel, "agree", {400, 200});
    Object& later = Screen("Later", 0);  // opened after, but on a lower layer
    Button(later, "other", {100, 100});
    Frame();
    EXPECT_EQ(Focused(), "agree");
    panel.SetActive(false);
    Frame();
    EXPECT_EQ(Focused(), "other") << "of equal layers the latest opened is in front";
    later.SetActive(false);
    title.SetActive(false);
    Frame();
    EXPECT_EQ(Focused(), "none");
}

TEST_F(UiFocusTest, DirectionsMoveToTheNearestButtonThatWayAndRepeatWhileHeld) {
    Object& menu = Screen("Menu");
    // a, b and c form a column from top to bottom, 100 units apart.
    Button(menu, "a", {480, 400});
    Button(menu, "b", {480, 300});
    Button(menu, "c", {480, 200});
    Button(menu, "side", {700, 280});  // right of b, a little lower
    Frame();
    ASSERT_EQ(Focused(), "a");

    Frame({Key::Up});
    EXPECT_EQ(Focused(), "a") << "nothing above: it stays";
    // An empty frame between two presses makes the next one a new press and not part of a hold.
    Frame();
    Frame({Key::S});
    EXPECT_EQ(Focused(), "b");
    // The frame is 0.05 s shorter than the delay, and the next one of 0.1 s carries the hold 0.05
    // s past it, so exactly one repeat falls due whatever the delay is.
    Frame({Key::S}, UiNavigation::kRepeatDelay - 0.05f);
    EXPECT_EQ(Focused(), "b") << "held, not yet repeating";
    Frame({Key::S}, 0.1f);
    EXPECT_EQ(Focused(), "c") << "the repeat";
    Frame();
    // The stick leans slightly upwards as well, but its larger part decides. From c at (480, 200)
    // only side lies to the right.
    Frame({}, 0.016f, {1.0f, 0.1f});
    EXPECT_EQ(Focused(), "side") << "the stick, to the right";
    Frame();
    // From side at (700, 280) the whole column is 220 to the left; b is 20 off its level, c 80 and
    // a 120.
    Frame({Key::Left});
    EXPECT_EQ(Focused(), "b") << "to the one level with it, not the nearer one off to the side";
    Frame();
    Frame({Key::W});
    EXPECT_EQ(Focused(), "a");
}

TEST_F(UiFocusTest, ADirectionHeldAsAScreenComesUpWaitsForItsRelease) {
    // The key goes down while there is no screen at all, so the hold is older than the menu.
    Frame({Key::Down});
    Object& menu = Screen("Menu");
    Button(menu, "a", {480, 400});
    Button(menu, "b", {480, 300});
    // Two frames of a whole second leave ample time for a move or a repeat, yet the focus stays on
    // the first button until the key has been let go.
    Frame({Key::Down}, 1.0f);
    Frame({Key::Down}, 1.0f);
    EXPECT_EQ(Focused(), "a");
    Frame();
    Frame({Key::Down});
    EXPECT_EQ(Focused(), "b");
}

TEST_F(UiFocusTest, ConfirmKeysAndThePadPressTheFocusedButtonOncePerPress) {
    Object& menu = Screen("Menu");
    Button(menu, "a", {480, 400});
    for (Key key : {Key::Return, Key::Space}) {
        // No plain frame comes before this, so the first Return arrives in the same frame that
        // gives a the focus.
        Frame({key});
        Frame({key});  // held: no second press
        Frame();
    }
    // The pad's button is passed as held, not as pressed: the second frame continues the first and
    // must add nothing. With one press each from Return and Space that makes three.
    Frame({}, 0.016f, Vec2(0.0f), true);
    Frame({}, 0.016f, Vec2(0.0f), true);
    EXPECT_EQ(pressed_, (std::vector<std::string>{"a", "a", "a"}));
    Frame({Key::Escape});
    Frame({Key::J});
    EXPECT_EQ(pressed_.size(), 3u) << "Escape keeps its own meaning, and the attack key presses nothing";
}

TEST_F(UiFocusTest, TheFocusedButtonGetsAnOutlineOfItsScreensColourAroundIt) {
    Object& menu = Screen("Menu");
    // The colour serves as a marker, by which the outline's vertices are picked out of the batch.
    menu.GetComponent<UiScreen>()->highlight = {1.0f, 0.0f, 0.5f, 1.0f};
    menu.GetComponent<UiScreen>()->highlightMargin = 10.0f;
    Button(menu, "a", {480, 400});  // 100 x 40 around its centre
    UiBatch& batch = world_.System<UiBatch>();
    const auto frame = [&] {
        batch.Clear();
        batch.Build({960, 540});
        // With no match these stay at their far-off start values, so callers that expect no
        // outline read the count alone.
        float minX = 1e9f, maxX = -1e9f;
        size_t count = 0;
        for (const UiVertex& v : batch.Vertices())
            if (v.color == Vec4(1.0f, 0.0f, 0.5f, 1.0f)) {
                ++count;
                minX = std::min(minX, v.position.x);
                maxX = std::max(maxX, v.position.x);
            }
        return std::tuple(count, minX, maxX);
    };
    EXPECT_EQ(std::get<0>(frame()), 0u) << "no focus before the first navigation frame";
    Frame();
    const auto [count, minX, maxX] = frame();
    // Eight quads of 6 vertices; all nine would be 54.
    EXPECT_EQ(count, 48u) << "a nine-sliced outline without its empty middle";
    // The button spans 430 to 530, and the margin of 10 moves the edges out to 420 and 540. At
    // this image size one unit is one pixel.
    EXPECT_FLOAT_EQ(minX, 480 - 50 - 10);
    EXPECT_FLOAT_EQ(maxX, 480 + 50 + 10);
    menu.SetActive(false);
    // The focus is settled again by this step, before the batch is rebuilt.
    Frame();
    EXPECT_EQ(std::get<0>(frame()), 0u);
}

}  // namespace
}  // namespace vek::engine
