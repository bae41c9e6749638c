/*
 * Turns each step's overlapping pairs into enter and exit events and calls the handlers. A step
 * runs BeginStep, Add for each pair, EndStep, then Deliver. EndStep makes the new pairs previous_
 * before Deliver runs, so handlers that cause a Forget edit the list the next step compares with.
 */
#include "engine/physics/trigger_tracker.h"

#include "engine/core/object.h"
#include "engine/physics/collider.h"

#include <algorithm>

namespace vek::engine {

namespace {
constexpr size_t kInitialPairs = 256;
}

TriggerTracker::TriggerTracker() {
    current_.reserve(kInitialPairs);
    previous_.reserve(kInitialPairs);
    events_.reserve(kInitialPairs);
}

void TriggerTracker::Add(Collider& a, Collider& b) {
    Collider* first = &a;
    Collider* second = &b;
    // Ordering by id makes (a, b) and (b, a) the same pair, so EndStep can drop the duplicate.
    if (second->Id() < first->Id()) std::swap(first, second);
    // The serials are copied now so that Live can later tell a collider that left and came back
    // from one that stayed.
    current_.push_back({first->Id(), second->Id(), first, second, first->serial_, second->serial_, true});
}

void TriggerTracker::EndStep() {
    std::sort(current_.begin(), current_.end(), Before);
    auto same = [](const Pair& x, const Pair& y) { return x.first == y.first && x.second == y.second; };
    current_.erase(std::unique(current_.begin(), current_.end(), same), current_.end());

    // Both lists are sorted: one merge finds what began and what ended.
    events_.clear();
    size_t i = 0, j = 0;
    while (i < previous_.size() || j < current_.size()) {
        // With previous 1-2, 3-4 and current 1-2, 2-5: 1-2 is in both and gives no event, 2-5
        // sorts before 3-4 and enters, then 3-4 is left over and exits.
        if (i == previous_.size() || (j < current_.size() && Before(current_[j], previous_[i]))) {
            events_.push_back(current_[j++]);
            events_.back().enter = true;
        } else if (j == current_.size() || Before(previous_[i], current_[j])) {
            events_.push_back(previous_[i++]);
            events_.back().enter = false;
        } else {
            ++i;
            ++j;
        }
    }
    // Swapping keeps the capacity of both buffers; the old pairs now in current_ go at the next
    // BeginStep.
    previous_.swap(current_);
}

bool TriggerTracker::Live(const Pair& p) {
    return p.a->inSimulation_ && p.b->inSimulation_ && p.a->serial_ == p.serialA && p.b->serial_ == p.serialB &&
           p.a->IsActiveAndEnabled() && p.b->IsActiveAndEnabled();
}

void TriggerTracker::DeliverTo(const Pair& p, Collider& self, Collider& other) {
    const auto& components = self.GetObject().Components();
    const size_t count = components.size();  // components added by a handler do not hear it
    for (size_t i = 0; i < count; ++i) {
        // Checked before every component, since the handler just called may have disabled either
        // collider.
        if (!Live(p)) return;
        Component& c = *components[i];
        if (!c.IsActiveAndEnabled()) continue;
        if (p.enter)
            c.OnTriggerEnter(other);
        else
            c.OnTriggerExit(other);
    }
}

void TriggerTracker::Deliver() {
    // Handlers may take colliders out (Forget edits previous_, never events_).
    for (size_t i = 0; i < events_.size(); ++i) {
        const Pair p = events_[i];
        if (!Live(p)) continue;
        DeliverTo(p, *p.a, *p.b);
        if (Live(p)) DeliverTo(p, *p.b, *p.a);
    }
    events_.clear();
}

void TriggerTracker::Forget(const Collider& collider) {
    std::erase_if(previous_, [&](const Pair& p) { return p.a == &collider || p.b == &collider; });
}

}  // namespace vek::engine
