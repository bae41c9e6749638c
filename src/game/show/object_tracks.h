// Cut-scene tracks that act on scene objects directly, without an actor: switch an object on or
// off ("ActiveTrack"), swap a prop between two objects ("WeaponActiveTrack"), show a particle
// effect object for a clip's span ("ShowVFXTrack"), hold the game in slow motion for a clip's
// span ("TipScaleTrack") and animate a float on every material of a bound object ("Shader 2
// Track").
//
// Contract:
// - Scene references are object paths, resolved when the sequence starts (right after the
//   behaviour is built) as the player resolves track bindings (SequencePlayer::Resolve), except
//   that an empty path is no reference. A reference that does not resolve ends each hook at the
//   first step that needs it.
// - Switch, clip start: `对象` active when `开还是关`, inactive otherwise; the object keeps that state.
// - Swap, clip start: `开动画` activates `动画棒棒` and deactivates `手上的棒棒`; otherwise the reverse.
// - Effect display, clip start: `特效` = the ParticleSystem on `特效对象`; `特效对象` is activated and
//   `特效` plays with its children. Clip stop and sequence stop: only with `结尾关闭`, `特效对象` is
//   deactivated and `特效` stopped with its children. The stop the sequencer reports when a
//   sequence starts counts too.
// - Slow-motion span: clip start sets the global time scale to `scale`; every clip stop (also the
//   one at sequence start) sets it to 1.
// - Object shader parameter (Shader2Behaviour):
//   sequence start, while `对象` is empty: `对象` = the object bound to the last track named "Shader
//   2 Track"; `所有的material` = the materials of every MeshRenderer on `对象` and its descendants,
//   active or not, one entry per material name (the first one met).
//   Clip start: `curveIndex` = 0; on the first start `clip` = the first clip covering the play head
//   on the first "Shader 2 Track"; every material gets `shader参数` = curve(0) and
//   "_DissolveRotate" = `溶解方向`.
//   Before each evaluation: `curveIndex` = (player time - clip start) / clip duration, not clamped;
//   every material that has the float `shader参数` gets curve(curveIndex). Without a clip record
//   the update is skipped and the error is logged once per behaviour.
//   Clip stop and sequence stop: every material gets `shader参数` = curve(1).
#pragma once

#include "engine/content/asset_ref.h"
#include "engine/core/handle.h"
#include "engine/core/object.h"
#include "engine/math/curve.h"
#include "engine/render/material.h"
#include "engine/sequencer/sequence.h"

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace vek::engine {
class ParticleSystem;
class SequencePlayer;
}  // namespace vek::engine

namespace vek::game {

/// The object a clip's scene reference names, resolved against the clip's player; nullptr for
/// an empty path or one that does not resolve (logged as a warning naming the path).
engine::Object* ResolveReference(const engine::ClipContext& context, const std::string& path);

struct ActiveTrack : engine::SequenceTrack {};

struct ActiveClip : engine::ClipSettings {
    std::string 对象;  // object path
    bool 开还是关 = false;
    std::unique_ptr<engine::ClipBehaviour> CreateBehaviour() const override;
};

class ActiveBehaviour : public engine::ClipBehaviour {
public:
    explicit ActiveBehaviour(const ActiveClip& clip) : 开还是关(clip.开还是关), path_(clip.对象) {}
    void OnSequenceStarted(const engine::ClipContext& context) override;
    void OnClipStarted(const engine::ClipContext& context) override;

    engine::Weak<engine::Object> 对象;
    bool 开还是关;

private:
    const std::string& path_;  // the clip's own text: the asset outlives every run
};

struct WeaponActiveTrack : engine::SequenceTrack {};

struct WeaponActiveClip : engine::ClipSettings {
    std::string 动画棒棒;    // object path of the animated stick
    std::string 手上的棒棒;  // object path of the stick in the hand
    bool 开动画 = false;
    std::unique_ptr<engine::ClipBehaviour> CreateBehaviour() const override;
};

class WeaponActiveBehaviour : public engine::ClipBehaviour {
public:
    explicit WeaponActiveBehaviour(const WeaponActiveClip& clip) : 开动画(clip.开动画), clip_(clip) {}
    void OnSequenceStarted(const engine::ClipContext& context) override;
    void OnClipStarted(const engine::ClipContext& context) override;

    engine::Weak<engine::Object> 动画棒棒, 手上的棒棒;
    bool 开动画;

private:
    const WeaponActiveClip& clip_;
};

struct ShowVFXTrack : engine::SequenceTrack {};

struct ShowVFXClip : engine::ClipSettings {
    std::string source;  // object path of the effect object
    bool 结尾关闭 = false;
    std::unique_ptr<engine::ClipBehaviour> CreateBehaviour() const override;
};

class ShowVFXBehaviour : public engine::ClipBehaviour {
public:
    explicit ShowVFXBehaviour(const ShowVFXClip& clip) : 结尾关闭(clip.结尾关闭), path_(clip.source) {}
    void OnSequenceStarted(const engine::ClipContext& context) override;
    void OnClipStarted(const engine::ClipContext& context) override;
    void OnClipStopped(const engine::ClipContext& context) override;
    void OnSequenceStopped(const engine::ClipContext& context) override;

    engine::Weak<engine::Object> 特效对象;
    bool 结尾关闭;

private:
    void Close();

    const std::string& path_;
    engine::Weak<engine::ParticleSystem> 特效;
};

struct TipScaleTrack : engine::SequenceTrack {};

struct TipScaleClip : engine::ClipSettings {
    /// The global time scale while the clip plays.
    float scale = 0.0f;
    std::unique_ptr<engine::ClipBehaviour> CreateBehaviour() const override;
};

class TipScaleBehaviour : public engine::ClipBehaviour {
public:
    explicit TipScaleBehaviour(const TipScaleClip& clip) : scale(clip.scale) {}
    void OnClipStarted(const engine::ClipContext& context) override;
    void OnClipStopped(const engine::ClipContext& context) override;

    float scale;
};

struct Shader2Track : engine::SequenceTrack {};

struct Shader2Clip : engine::ClipSettings {
    std::string shader参数;
    /// The parameter's value over the clip's normalised progress (0 at its start, 1 at its end).
    engine::Curve 自定义曲线;
    float 溶解方向 = 0.0f;
    std::unique_ptr<engine::ClipBehaviour> CreateBehaviour() const override;
};

class Shader2Behaviour : public engine::ClipBehaviour {
public:
    explicit Shader2Behaviour(const Shader2Clip& clip);
    void OnSequenceStarted(const engine::ClipContext& context) override;
    void OnClipStarted(const engine::ClipContext& context) override;
    void BeforeEvaluate(const engine::ClipContext& context) override;
    void OnClipStopped(const engine::ClipContext& context) override;
    void OnSequenceStopped(const engine::ClipContext& context) override;

    std::string shader参数;
    engine::Curve 自定义曲线;
    float 溶解方向;
    engine::Weak<engine::Object> 对象;
    /// Material name -> material, collected once.
    std::map<std::string, engine::AssetRef<engine::Material>, std::less<>> 所有的material;
    /// Start and duration in seconds of sequence time of this clip, found on its first start.
    struct Span {
        double start;
        double duration;
    };
    std::optional<Span> clip;
    engine::Weak<engine::SequencePlayer> pd;

private:
    void WriteEnd();

    float curveIndex_ = 0.0f;
    bool missingClipLogged_ = false;
};

}  // namespace vek::game
