// Behaviour trees: authored trees of tasks, one running instance per actor.
//
// Contract:
// - Definitions in, handles out: a tree asset (behavior_tree_asset.h) is checked once when it
//   loads and never changes; each BehaviorTree component builds its own instance from it (copies
//   of the tasks with their authored values, its own variables, its own running state) on first
//   need: its Start, its first tick, or the first access to its variables. Building calls
//   OnAwake of every task once, in tree order (task.h lists the hooks).
// - Ticks: every enabled tree ticks once per frame in the Trees phase (after Update, before
//   routines resume), in the order the trees were enabled. A tick resumes the running branch;
//   a task that finishes at once lets its parent go on in the same tick, so a tick ends when
//   tasks are left running or the root finishes. The root runs at most once per tick: a finished
//   root starts again on the next tick when `restartWhenComplete` (default), otherwise the tree
//   idles until it is disabled and enabled again. Ticking never allocates.
// - Composites: Sequence runs its children in order until one fails; Selector until one
//   succeeds; RandomSelector is a Selector over an order shuffled on each entry with the world's
//   seeded Random; Parallel ticks all unfinished children each tick, fails as soon as one fails
//   (ending the others) and succeeds when all have succeeded.
// - Decorators: Inverter swaps success and failure; Repeater runs its child `count` times (or
//   forever) and gives the last result; UntilSuccess / UntilFailure rerun their child until it
//   succeeds / fails and give that result; a rerun starts on the next tick, never within the
//   same one. Cooldown runs its child, then fails without running it until `seconds` of game
//   time have passed since the child finished (time scale 0 holds it; an abort starts no
//   cooldown; the clock survives disable and enable).
// - Conditional aborts. A composite's guards are its children that are conditional tasks,
//   directly or under inverters. Each tick, before its running child continues, every running
//   Sequence, Selector and RandomSelector on the way down from the root checks, in child order,
//   the children that already ran in its current activation; a guard is re-evaluated with
//   OnUpdate only and compared with the result it gave when it ran:
//   * with Self or Both, such a child that is one of its guards. On a change the running child
//     is ended (OnEnd for its running tasks, in tree order) and the composite continues from
//     that guard, entering it again at once;
//   * such a child that is (directly or under inverters) a composite with LowerPriority or Both:
//     the guards that ran in that composite's last activation. On a change the running child
//     is ended and the composite continues from that child, entering it afresh. A lower-priority
//     watch therefore lasts as long as the activation of the composite's parent.
//   The first change found wins: at most one abort per composite and tick. A running Parallel
//   with Self or Both reruns at once a finished child whose guard changed, while its other
//   children go on; its children have no priority order, so no lower-priority watch applies
//   under it. With None (the default) a composite's guards are never re-evaluated.
// - Disable (the component disabled, its object deactivated, SetTree): running tasks get OnEnd
//   in tree order; enabling starts again from the root on the next tick. A tree disabled from
//   inside its own tick stops as soon as the hook that asked returns: no further hook of that
//   tick runs, and the tasks still running (the asking one included) get OnEnd.
#pragma once

#include "engine/bt/behavior_tree.h"
#include "engine/bt/behavior_tree_asset.h"
#include "engine/bt/blackboard.h"
#include "engine/bt/bt_types.h"
#include "engine/bt/shared_field.h"
#include "engine/bt/stock_tasks.h"
#include "engine/bt/task.h"
#include "engine/bt/tree_instance.h"
