/*
 * Narrows the screen to `Width` when the first instance wakes and again on each resume, scaling
 * the height by the same ratio.
 */
#include "game/flow/resolution.h"

#include "engine/core/screen.h"
#include "engine/core/world.h"

namespace vek::game {

void Resolution::Awake() {
    if (Instance(GetWorld())) {
        ClaimService();  // finds the slot held: destroys this copy's object
        return;
    }
    Apply();
    ClaimService();
}

void Resolution::OnApplicationPause(bool paused) {
    if (!paused && HoldsService()) Apply();
}

void Resolution::Apply() {
    engine::Screen& screen = GetWorld().GetScreen();
    const float width = static_cast<float>(screen.Width());
    if (Width >= width) return;
    // With `Width` 960, a 1920 x 1080 screen gives 960 / 1920 x 1080 = 540.
    const int height = static_cast<int>(Width / width * static_cast<float>(screen.Height()));
    screen.SetResolution(static_cast<int>(Width), height, false);
}

}  // namespace vek::game
