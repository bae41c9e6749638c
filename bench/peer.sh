#!/usr/bin/env bash
# The peer engine's reference workload and ours, in one go, on the same machine:
#   bench/peer.sh                 4 cases, 3 runs each, medians and the ratio per case
#   REPS=5 bench/peer.sh          more runs
#   BENCH_CPU=3 bench/peer.sh     both pinned to one CPU
# The peer side is shared/peer-bench/godot3/run.sh (it installs godot3-server from Debian's
# packages if it is missing); ours is BM_PeerWorkload in build/vek_bench (built if needed).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
peer="${PEER_DIR:-$root/../shared/peer-bench/godot3}"
reps="${REPS:-3}"
build="${VEK_BUILD_DIR:-$root/build}"
pin=()
[[ -n "${BENCH_CPU:-}" ]] && pin=(taskset -c "$BENCH_CPU")

[[ -x "$peer/run.sh" ]] || { echo "peer.sh: no peer benchmark at $peer (set PEER_DIR)" >&2; exit 2; }
if [[ ! -x "$build/vek_bench" ]]; then
  cmake -S "$root" -B "$build" -G Ninja >/dev/null
  cmake --build "$build" --target vek_bench
fi

peer_out="$(REPS="$reps" "$peer/run.sh")"
ours_out="$("${pin[@]}" "$build/vek_bench" --benchmark_filter='^BM_PeerWorkload/' \
  --benchmark_repetitions="$reps" --benchmark_report_aggregates_only=true --benchmark_format=csv 2>/dev/null)"

# The column of the allocation counter in the CSV header.
col="$(grep '^name,' <<<"$ours_out" | tr ',' '\n' | grep -n '^"allocs_per_frame"$\|^allocs_per_frame$' | cut -d: -f1)"

echo "case        peer us/frame   vek us/frame   ratio   vek allocs/frame"
for c in 0:0 100:100 500:500 2000:500; do
  n="${c%%:*}"; m="${c##*:}"
  p="$(grep "^median godot N=$n M=$m " <<<"$peer_out" | sed -E 's/.*us_per_frame=([0-9.]+).*/\1/' || true)"
  # CSV: name,iterations,real_time,cpu_time,time_unit,...,counters (allocs_per_frame first).
  suffix="_median"
  [[ "$reps" -lt 2 ]] && suffix=""  # a single run reports no aggregates
  row="$(grep "^\"BM_PeerWorkload/$n/$m$suffix\"" <<<"$ours_out" || true)"
  [[ -n "$p" && -n "$row" ]] || { echo "peer.sh: no result for case $n/$m" >&2; exit 1; }
  v="$(cut -d, -f3 <<<"$row")"
  a="$(cut -d, -f"$col" <<<"$row")"
  printf "%-11s %13s %14.2f %7.1fx %18s\n" "$n/$m" "$p" "$v" "$(echo "$p / $v" | bc -l)" "$a"
done
