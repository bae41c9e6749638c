// The rendering resolution cap: the screen is never rendered wider than `Width` pixels.
//
// Contract:
// - One for the whole run, reached through `Resolution::Instance(world)`: the first to wake
//   applies the cap, claims the slot and survives scene loads; a later copy (each load of the
//   scene brings one) destroys its own object (engine/core/service.h).
// - The cap: when `Width` is less than the screen width, the resolution becomes `Width` by
//   `Width` / screen width x screen height, both truncated to whole pixels, not full-screen;
//   otherwise nothing changes.
// - Applied again each time the application is resumed (not when it is paused).
#pragma once

#include "engine/core/component.h"
#include "engine/core/service.h"

namespace vek::game {

class Resolution final : public engine::Component, public engine::Service<Resolution, engine::ServiceClaim::Survivor> {
public:
    float Width = 960.0f;  // pixels

    /// Applies the cap to the world's screen.
    void Apply();

protected:
    void Awake() override;
    void OnApplicationPause(bool paused) override;
    void OnDestroy() override { ReleaseService(); }
};

}  // namespace vek::game
