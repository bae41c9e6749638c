/*
 * Drives one float property of the actor's materials along a curve while a clip plays. Clip start
 * finds the clip's time span and writes the first value, BeforeEvaluate turns play time into a
 * curve position, and clip stop writes a final value. Each of these writes does nothing until
 * sequence start has found the actor.
 */
#include "game/effects/shader_track.h"

#include "engine/render/material.h"
#include "engine/sequencer/sequence_player.h"
#include "game/actor/state_manager.h"

namespace vek::game {

namespace {

constexpr std::string_view kShaderTrack = "ShaderTrack";
const std::string kDissolveRotate = "_DissolveRotate";

}  // namespace

std::unique_ptr<engine::ClipBehaviour> ShaderClip::CreateBehaviour() const {
    return std::make_unique<ShaderBehaviour>(*this);
}

ShaderBehaviour::ShaderBehaviour(const ShaderClip& clip)
    : shaderValue(clip.ShaderValue), Curve(clip.Curve), DissolveDir(clip.DissolveDir), EndReset(clip.EndReset) {}

void ShaderBehaviour::OnSequenceStarted(const engine::ClipContext& context) {
    if (actor_.sm.Get()) return;
    P_Start = true;
    actor_ = {};
    actor_.Find(context);
}

void ShaderBehaviour::Write(float value) {
    StateManager* sm = actor_.sm.Get();
    if (!sm) return;
    // Materials without this property are skipped, so a list may mix shaders.
    for (const auto& material : sm->materials)
        if (engine::Material* m = material.GetMutable(); m && m->HasFloat(shaderValue)) m->SetFloat(shaderValue, value);
}

void ShaderBehaviour::OnClipStarted(const engine::ClipContext& context) {
    CurveIndex = 0.0f;
    // The span is looked up by play time in the first track named ShaderTrack, then kept for later
    // starts.
    if (!clip) {
        const double now = context.PlayerTime();
        for (const auto& track : context.sequence.tracks) {
            if (track->name != kShaderTrack) continue;
            for (const engine::SequenceClip& c : track->clips)
                if (c.start <= now && c.End() >= now) {
                    clip = Span{c.start, c.duration};
                    break;
                }
            break;
        }
    }
    StateManager* sm = actor_.sm.Get();
    if (!sm) return;
    // Constant for the clip, so it is written once here and not on each evaluation.
    for (const auto& material : sm->materials)
        if (engine::Material* m = material.GetMutable()) m->SetFloat(kDissolveRotate, DissolveDir);
    Write(Curve.Evaluate(0.0f));
}

void ShaderBehaviour::BeforeEvaluate(const engine::ClipContext& context) {
    // A zero duration would divide by zero below.
    if (!actor_.sm.Get() || !clip || clip->duration <= 0.0) return;
    // With start 2, duration 4 and play time 3 the position is 0.25.
    CurveIndex = static_cast<float>((context.PlayerTime() - clip->start) / clip->duration);
    Write(Curve.Evaluate(CurveIndex));
}

void ShaderBehaviour::OnClipStopped(const engine::ClipContext&) {
    // Without this, the stop heard at sequence start would write an end value before the clip had
    // played.
    if (P_Start) {
        P_Start = false;
        return;
    }
    // EndReset returns to the curve's first value, not to what the material held before the clip.
    Write(Curve.Evaluate(EndReset ? 0.0f : 1.0f));
}

}  // namespace vek::game
