// The shader track ("ShaderTrack"): animates one float parameter of the actor's materials along a
// curve over the span of a clip (the "_Dissolve" noise dissolve among them).
//
// Contract:
// - Sequence start: unless the actor is known and alive, `P_Start` is set and the actor is the
//   StateManager on the player's object or its nearest ancestor.
// - Clip start: `CurveIndex` = 0; on the behaviour's first start the clip's span is taken from
//   the first clip covering the play head on the sequence's first track named "ShaderTrack"
//   (none found: the span stays unknown). Then, on every material of the actor's `materials` in
//   order, "_DissolveRotate" = DissolveDir (on every one) and, where the material has the float
//   `shaderValue`, it is set to Curve(0).
// - Before each evaluation while the clip plays (with a known span): `CurveIndex` = (player time -
//   span start) / span duration, computed in double and not clamped; each material with the float
//   gets Curve(CurveIndex).
// - Clip stop: the first one after `P_Start` only clears it; later ones set the float to Curve(0)
//   with `EndReset`, else Curve(1). Materials are shared: every renderer using them shows it.
#pragma once

#include "engine/math/curve.h"
#include "engine/sequencer/sequence.h"
#include "game/actor/clip_actor.h"

#include <memory>
#include <optional>
#include <string>

namespace vek::game {

struct ShaderTrack : engine::SequenceTrack {};

struct ShaderClip : engine::ClipSettings {
    std::string ShaderValue;
    /// The parameter's value over the clip's normalised time (0 at its start, 1 at its end).
    engine::Curve Curve;
    float DissolveDir = 0.0f;
    bool EndReset = false;

    std::unique_ptr<engine::ClipBehaviour> CreateBehaviour() const override;
};

class ShaderBehaviour : public engine::ClipBehaviour {
public:
    explicit ShaderBehaviour(const ShaderClip& clip);

    void OnSequenceStarted(const engine::ClipContext& context) override;
    void OnClipStarted(const engine::ClipContext& context) override;
    void BeforeEvaluate(const engine::ClipContext& context) override;
    void OnClipStopped(const engine::ClipContext& context) override;

    std::string shaderValue;
    engine::Curve Curve;
    float DissolveDir;
    bool EndReset;
    /// The span of the clip found on the first start, in seconds of sequence time.
    struct Span {
        double start;
        double duration;
    };
    std::optional<Span> clip;
    float CurveIndex = 0.0f;
    bool P_Start = false;

private:
    /// Sets the float on each of the actor's materials that has it.
    void Write(float value);

    ClipActor actor_;
};

}  // namespace vek::game
