// The weapon track: shows and hides the actor's weapon objects for the span of a clip.
//
// Contract:
// - Sequence start: while the actor is unknown, `P_Start` is set, the actor is found (the first
//   StateManager on the player's object or its nearest ancestor) and `m_WeaponListPre` records
//   whether each object of its `WeaponList` is active (a destroyed entry reads inactive).
// - Clip start: each weapon object i of `m_WeaponList` becomes active or inactive as entry i says.
//   Entries beyond the actor's `WeaponList` are skipped.
// - Clip stop: the first one, which every clip hears when its sequence starts, only clears
//   `P_Start`. Later ones, unless `Save`, put every weapon object back to its state at the start
//   of the sequence (not of the clip); with `Save` the weapons keep the clip's states.
#pragma once

#include "engine/sequencer/sequence.h"
#include "game/actor/clip_actor.h"

#include <memory>
#include <vector>

namespace vek::game {

struct WeaponTrack : engine::SequenceTrack {};

struct WeaponClip : engine::ClipSettings {
    /// Wanted active state of each entry of the actor's WeaponList, in the same order.
    std::vector<bool> m_WeaponList;
    /// Keep the clip's weapon states after the clip ends.
    bool Save = false;

    std::unique_ptr<engine::ClipBehaviour> CreateBehaviour() const override;
};

class WeaponBehaviour : public engine::ClipBehaviour {
public:
    explicit WeaponBehaviour(const WeaponClip& clip) : m_WeaponList(clip.m_WeaponList), Save(clip.Save) {}

    void OnSequenceStarted(const engine::ClipContext& context) override;
    void OnClipStarted(const engine::ClipContext& context) override;
    void OnClipStopped(const engine::ClipContext& context) override;

    std::vector<bool> m_WeaponList;
    bool Save;

private:
    /// Active states of the actor's weapon objects when the sequence started.
    std::vector<bool> m_WeaponListPre;
    ClipActor actor;  // pd and sm
    /// True from the sequence start until the first clip stop.
    bool P_Start = false;
};

}  // namespace vek::game
