#!/usr/bin/env bash
# Sets everything up, builds the game and starts it: `tools/play.sh [vek arguments]`.
# With a display vek opens its window (J attack, K QTE, O dodge, WASD stick, Escape pause, F1 debug
# view); without one it runs a short headless demo and prints what
# happens. $VEK_BUILD_DIR replaces build/.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${VEK_BUILD_DIR:-$root/build}"

"$root/tools/setup.sh"
cmake -S "$root" -B "$build" -G Ninja >/dev/null
cmake --build "$build" --target vek -j "$(nproc)"
exec "$build/vek" "$@"
