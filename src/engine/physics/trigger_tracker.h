// Trigger overlap bookkeeping: the pairs of colliders overlapping after each fixed step, the
// enters and exits found by comparing with the step before, and their delivery.
//
// Contract:
// - A pair is two colliders of which at least one is a trigger, kept once, ordered by Id.
// - Events of one step are delivered in ascending (first Id, second Id) order; a pair has at most
//   one event per step. For each event the components of the first collider's object hear it,
//   then those of the second's; each hears the other collider.
// - Only components active and enabled when their turn comes hear it; components added during
//   delivery do not. An event whose collider left the simulation (or left and came back) during
//   delivery is not delivered further.
// - Forget(c): the ongoing overlaps of c end without an exit (c left the simulation).
// - No allocation once the buffers have grown to the largest number of pairs seen.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vek::engine {

class Collider;

class TriggerTracker {
public:
    TriggerTracker();

    /// Starts collecting the pairs of a step.
    void BeginStep() { current_.clear(); }
    /// Records that `a` and `b` overlap after this step (duplicates are fine).
    void Add(Collider& a, Collider& b);
    /// Compares this step's pairs with the previous step's and queues the enters and exits.
    void EndStep();
    /// Delivers the queued events.
    void Deliver();
    void Forget(const Collider& collider);

    size_t OverlapCount() const { return previous_.size(); }

private:
    struct Pair {
        uint32_t first, second;  // collider ids, first < second
        Collider* a;
        Collider* b;
        uint32_t serialA, serialB;
        bool enter;
    };
    static bool Before(const Pair& x, const Pair& y) {
        return x.first != y.first ? x.first < y.first : x.second < y.second;
    }
    static bool Live(const Pair& p);
    static void DeliverTo(const Pair& p, Collider& self, Collider& other);

    std::vector<Pair> current_;   // this step's overlaps
    std::vector<Pair> previous_;  // overlaps after the last step
    std::vector<Pair> events_;
};

}  // namespace vek::engine
