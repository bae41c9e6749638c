/*
 * Gives sequence clips their effect on the world: switching objects on and off, playing particles,
 * scaling time and driving a material value along a curve. Each clip creates a behaviour that
 * carries out its work. Objects are looked up when the sequence starts and kept as weak handles,
 * so the clip callbacks act on them without another search and skip those that are gone. The
 * particle, time and shader behaviours also act when their clip stops.
 */
#include "game/show/object_tracks.h"

#include "engine/core/world.h"
#include "engine/particles/particle_system.h"
#include "engine/render/mesh_renderer.h"
#include "engine/sequencer/sequence_player.h"

#include <vector>

namespace vek::game {

namespace {

constexpr std::string_view kShader2Track = "Shader 2 Track";
const std::string kDissolveRotate = "_DissolveRotate";

void SetActive(const engine::Weak<engine::Object>& object, bool active) {
    // A reference that was never resolved, or whose object has since been destroyed, is skipped
    // silently; `ResolveReference` has already warned about a bad path.
    if (engine::Object* o = object.Get()) o->SetActive(active);
}

}  // namespace

engine::Object* ResolveReference(const engine::ClipContext& context, const std::string& path) {
    // An empty path means that no object was set, so it gives null without a warning; only a path
    // that fails to resolve is logged.
    if (path.empty()) return nullptr;
    engine::Object* object = context.player.Resolve(path);
    if (!object)
        context.player.GetWorld().GetLog().Warn(
            "sequence '{}' on '{}': track '{}' refers to '{}', which does not exist", context.sequence.name,
            context.player.GetObject().Name(), context.track.name, path);
    return object;
}

std::unique_ptr<engine::ClipBehaviour> ActiveClip::CreateBehaviour() const {
    return std::make_unique<ActiveBehaviour>(*this);
}

void ActiveBehaviour::OnSequenceStarted(const engine::ClipContext& context) { 对象 = ResolveReference(context, path_); }

void ActiveBehaviour::OnClipStarted(const engine::ClipContext&) { SetActive(对象, 开还是关); }

std::unique_ptr<engine::ClipBehaviour> WeaponActiveClip::CreateBehaviour() const {
    return std::make_unique<WeaponActiveBehaviour>(*this);
}

void WeaponActiveBehaviour::OnSequenceStarted(const engine::ClipContext& context) {
    动画棒棒 = ResolveReference(context, clip_.动画棒棒);
    手上的棒棒 = ResolveReference(context, clip_.手上的棒棒);
}

void WeaponActiveBehaviour::OnClipStarted(const engine::ClipContext&) {
    // The two objects are always set to opposite states: with `开动画` true the first is shown and
    // the second hidden, with false the reverse.
    SetActive(动画棒棒, 开动画);
    SetActive(手上的棒棒, !开动画);
}

std::unique_ptr<engine::ClipBehaviour> ShowVFXClip::CreateBehaviour() const {
    return std::make_unique<ShowVFXBehaviour>(*this);
}

void ShowVFXBehaviour::OnSequenceStarted(const engine::ClipContext& context) {
    特效对象 = ResolveReference(context, path_);
}

void ShowVFXBehaviour::OnClipStarted(const engine::ClipContext&) {
    engine::Object* effect = 特效对象.Get();
    if (!effect) return;
    // Looked up at each clip start. An object without a particle system is still switched on, so
    // the clip also serves plain objects.
    特效 = effect->GetComponent<engine::ParticleSystem>();
    // Activation comes before `Play`, so that the particles start on an active object.
    effect->SetActive(true);
    if (engine::ParticleSystem* particles = 特效.Get()) particles->Play(true);
}

// Reached from the end of the clip and from the end of the sequence, so a sequence that stops
// midway closes the effect too. Running twice is harmless, as it only sets the same state again.
// With `结尾关闭` false the effect is left as it is.
void ShowVFXBehaviour::Close() {
    if (!结尾关闭) return;
    engine::Object* effect = 特效对象.Get();
    if (!effect) return;
    effect->SetActive(false);
    if (engine::ParticleSystem* particles = 特效.Get()) particles->Stop(true);
}

void ShowVFXBehaviour::OnClipStopped(const engine::ClipContext&) { Close(); }
void ShowVFXBehaviour::OnSequenceStopped(const engine::ClipContext&) { Close(); }

std::unique_ptr<engine::ClipBehaviour> TipScaleClip::CreateBehaviour() const {
    return std::make_unique<TipScaleBehaviour>(*this);
}

void TipScaleBehaviour::OnClipStarted(const engine::ClipContext& context) {
    // This is the time scale of the whole world, not just of this sequence.
    context.player.GetWorld().GetTime().SetTimeScale(scale);
}

void TipScaleBehaviour::OnClipStopped(const engine::ClipContext& context) {
    // Returns to 1 whatever the scale was before the clip started.
    context.player.GetWorld().GetTime().SetTimeScale(1.0f);
}

std::unique_ptr<engine::ClipBehaviour> Shader2Clip::CreateBehaviour() const {
    return std::make_unique<Shader2Behaviour>(*this);
}

Shader2Behaviour::Shader2Behaviour(const Shader2Clip& clip)
    : shader参数(clip.shader参数), 自定义曲线(clip.自定义曲线), 溶解方向(clip.溶解方向) {}

void Shader2Behaviour::OnSequenceStarted(const engine::ClipContext& context) {
    // Once found, the object and its materials are kept for later starts of the sequence. If the
    // object has been destroyed the handle is empty, and the search runs again on a cleared
    // material list.
    if (对象.Get()) return;
    所有的material.clear();
    pd = &context.player;
    // Matches tracks by name but binds by index. The loop doesn't stop at a match, so with several
    // tracks of this name the last one decides.
    for (size_t t = 0; t < context.sequence.tracks.size(); ++t)
        if (context.sequence.tracks[t]->name == kShader2Track) 对象 = context.player.BoundObject(static_cast<int>(t));
    engine::Object* object = 对象.Get();
    if (!object) return;
    std::vector<engine::MeshRenderer*> renderers;
    object->GetComponentsInChildren(renderers, true);
    // Materials are keyed by name and the first with a given name is kept, so renderers that share
    // a material cause one write per step, not one each.
    for (const engine::MeshRenderer* renderer : renderers)
        if (const engine::Material* material = renderer->material.Get())
            所有的material.try_emplace(material->name, renderer->material);
}

void Shader2Behaviour::OnClipStarted(const engine::ClipContext& context) {
    curveIndex_ = 0.0f;
    // Finds the clip's span as the first one on the track that covers the player's current time,
    // both ends included. The result is kept, so later starts reuse it.
    if (!clip) {
        const double now = context.PlayerTime();
        if (const engine::SequenceTrack* track = context.sequence.FindTrack(kShader2Track))
            for (const engine::SequenceClip& c : track->clips)
                if (c.start <= now && c.End() >= now) {
                    clip = Span{c.start, c.duration};
                    break;
                }
    }
    if (!对象.Get()) return;
    // Puts the materials at the curve's start at once, without waiting for the first evaluation.
    const float value = 自定义曲线.Evaluate(0.0f);
    for (auto& [name, material] : 所有的material) {
        material.GetMutable()->SetFloat(shader参数, value);
        material.GetMutable()->SetFloat(kDissolveRotate, 溶解方向);
    }
}

void Shader2Behaviour::BeforeEvaluate(const engine::ClipContext& context) {
    if (!对象.Get()) return;
    // Without a span there is no position to compute, and a zero duration would divide by zero
    // below. The flag limits the error to one log entry, since this check is repeated at each
    // evaluation.
    if (!clip || clip->duration <= 0.0) {
        if (!missingClipLogged_)
            context.player.GetWorld().GetLog().Error("sequence '{}' on '{}': this Shader 2 clip is not on its track",
                                                     context.sequence.name, context.player.GetObject().Name());
        missingClipLogged_ = true;
        return;
    }
    // Maps the player's time to 0..1 within the clip: with a start of 2 and a duration of 4, time
    // 3 gives 0.25.
    curveIndex_ = static_cast<float>((context.PlayerTime() - clip->start) / clip->duration);
    const float value = 自定义曲线.Evaluate(curveIndex_);
    for (auto& [name, material] : 所有的material)
        if (material->HasFloat(shader参数)) material.GetMutable()->SetFloat(shader参数, value);
}

// The last evaluation may fall short of the end, at 0.97 for example, so the curve's final value
// is written explicitly. A sequence stopped midway therefore also leaves the materials at their
// end value.
void Shader2Behaviour::WriteEnd() {
    if (!对象.Get()) return;
    const float value = 自定义曲线.Evaluate(1.0f);
    for (auto& [name, material] : 所有的material) material.GetMutable()->SetFloat(shader参数, value);
}

void Shader2Behaviour::OnClipStopped(const engine::ClipContext&) { WriteEnd(); }
void Shader2Behaviour::OnSequenceStopped(const engine::ClipContext&) { WriteEnd(); }

}  // namespace vek::game
