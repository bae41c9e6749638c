// The timer every pooled template carries: detaches the object after its unbind delay and returns
// it to its pool after `DestoryTime`, both in seconds of game time since `Init`.
//
// Contract:
// - `Init(unbingTime, sm)`: `unbindTime` = unbingTime, `UnBindTrigger` cleared, `Parent` = sm,
//   `nowtime` = the game time; appended to the PoolManager's allVFX; emits `effect` {name: the
//   pool key, id, action: "spawn"}.
// - Every frame while active, in this order: once the game time is above nowtime + DestoryTime,
//   `销毁`; then once it is above nowtime + unbindTime (and only once per use), the object becomes
//   a child of the PoolManager's object, keeping its world pose.
// - `销毁()`: release into the pool under the object's pool key (which deactivates it); off the
//   VFXList of `Parent` when alive; off allVFX; emits `effect` {..., action: "return"}, and for a
//   bullet (a StateManager of Type Bullet on the object) `bullet` {name: its OtherName, id,
//   action: "retire"}. Without a
//   pool service or a pool under the key the object cannot be returned and stays as it is.
// - `id` numbers the pooled instance (set when its pool cloned it; 0 for an object no pool made).
#pragma once

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace vek::game {

class StateManager;

class ResetEffectByTime : public engine::Component {
public:
    /// Seconds of game time after Init at which the object returns to its pool.
    float DestoryTime = 2.0f;
    /// Game time of the last Init, in seconds.
    double nowtime = 0.0;
    /// Seconds of game time after Init at which the object detaches from its parent.
    float unbindTime = 100.0f;
    bool UnBindTrigger = false;
    engine::Weak<StateManager> Parent;
    int id = 0;

    void Init(float unbingTime, StateManager* sm);
    void 销毁();

protected:
    void Update() override;
};

}  // namespace vek::game
