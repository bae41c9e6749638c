#!/usr/bin/env bash
# Soak: long headless runs of the shipped game with random input under the sanitizer build.
# For each seed it writes a random input script (keys, stick, buttons; the same script for the
# same seed), runs build-asan/vek on it twice and checks that
#   - neither run reports a sanitizer finding (exit 86) or fails otherwise,
#   - both runs write the same event log, byte for byte,
#   - resident memory at the end is not above what it was after warm-up (the first quarter of the
#     run), beyond SLACK_MB (default 16): sampled from /proc five times a second.
#   tools/soak.sh [MINUTES_OF_GAME_TIME (60)] [SEEDS (1 2 3)]
# Environment: VEK_SOAK_DIR (the scratch folder, /tmp/vek-soak-$$), VEK_SOAK_SLACK_MB (16).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
minutes="${1:-60}"
shift || true
seeds=("$@")
((${#seeds[@]})) || seeds=(1 2 3)
frames=$((minutes * 60 * 60))
slack_kb=$((${VEK_SOAK_SLACK_MB:-16} * 1024))
work="${VEK_SOAK_DIR:-/tmp/vek-soak-$$}"
build="$root/build-asan"

cmake -S "$root" -B "$build" -G Ninja -DVEK_SANITIZE=ON >/dev/null
cmake --build "$build" -j "$(nproc)" --target vek
mkdir -p "$work"
# A small quarantine keeps freed memory from counting as growth; leaks are still reported.
export ASAN_OPTIONS="${ASAN_OPTIONS:-quarantine_size_mb=16:detect_leaks=1}"

# Random play for `frames` frames from `seed`: a press every few frames, held a few frames.
random_script() {
  awk -v seed="$1" -v frames="$2" 'BEGIN {
    srand(seed)
    split("J K O W A S D", keys, " ")
    split("attack dodge qte", buttons, " ")
    for (f = 30; f < frames; f += 4 + int(rand() * 40)) {
      r = rand()
      if (r < 0.45) { k = keys[1 + int(rand() * 7)]; printf "%d key %s down\n%d key %s up\n", f, k, f + 2 + int(rand() * 20), k }
      else if (r < 0.75) printf "%d stick %.2f %.2f\n", f, rand() * 2 - 1, rand() * 2 - 1
      else if (r < 0.8) printf "%d stick 0 0\n", f
      else { b = buttons[1 + int(rand() * 3)]; printf "%d button %s down\n%d button %s up\n", f, b, f + 3, b }
    }
  }'
}

# Runs vek once; prints "exit_code rss_after_warmup_kb rss_end_kb peak_kb seconds".
run_once() {
  local seed="$1" log="$2" script="$3"
  local start=$SECONDS
  VEK_DATA_DIR="$work/data-$seed-$(basename "$log")" "$build/vek" --headless --frames "$frames" --seed "$seed" \
    --content "$root/content" --input "$script" --events "$log" >"$log.out" 2>"$log.err" &
  local pid=$! samples=()
  while kill -0 "$pid" 2>/dev/null; do
    local rss
    rss=$(awk '/^VmRSS:/ {print $2}' "/proc/$pid/status" 2>/dev/null || true)
    [[ -n "$rss" ]] && samples+=("$rss") && echo "$((SECONDS - start)) $rss" >>"$log.rss"
    sleep 0.2
  done
  local code=0
  wait "$pid" || code=$?
  local n=${#samples[@]} warm end peak=0
  ((n > 0)) || samples=(0) n=1
  warm=${samples[$((n / 4))]}
  end=${samples[$((n - 1))]}
  for s in "${samples[@]}"; do ((s > peak)) && peak=$s; done
  echo "$code $warm $end $peak $((SECONDS - start))"
}

failed=0
printf 'soak: %d min of game time (%d frames) per run, seeds %s, in %s\n' "$minutes" "$frames" "${seeds[*]}" "$work"
for seed in "${seeds[@]}"; do
  script="$work/input-$seed.txt"
  random_script "$seed" "$frames" >"$script"
  read -r code1 warm1 end1 peak1 secs1 < <(run_once "$seed" "$work/events-$seed-a.jsonl" "$script")
  read -r code2 warm2 end2 peak2 secs2 < <(run_once "$seed" "$work/events-$seed-b.jsonl" "$script")
  problems=()
  for code in "$code1" "$code2"; do
    if ((code == 86)); then problems+=("SANITIZER FINDING"); elif ((code != 0)); then problems+=("EXIT $code"); fi
  done
  cmp -s "$work/events-$seed-a.jsonl" "$work/events-$seed-b.jsonl" || problems+=("LOGS DIFFER")
  ((end1 > warm1 + slack_kb || end2 > warm2 + slack_kb)) && problems+=("MEMORY GREW")
  verdict=ok
  ((${#problems[@]})) && verdict="$(IFS=';'; echo "${problems[*]}")"
  printf 'soak: seed %s: %s; %d events, %d input lines; RSS after warm-up %d MB, at the end %d MB, peak %d MB; %d s + %d s\n' \
    "$seed" "$verdict" "$(wc -l <"$work/events-$seed-a.jsonl")" "$(wc -l <"$script")" \
    $((warm1 / 1024)) $((end1 / 1024)) $((peak1 / 1024)) "$secs1" "$secs2"
  printf 'soak: seed %s, second run: RSS after warm-up %d MB, at the end %d MB\n' "$seed" $((warm2 / 1024)) $((end2 / 1024))
  if [[ "$verdict" != ok ]]; then
    failed=1
    grep -h -A30 -E 'ERROR: (Address|Leak)Sanitizer|runtime error' "$work/events-$seed-"*.err | head -60 || true
  fi
done
((failed == 0)) && rm -rf "$work" && echo "soak: all seeds clean"
exit "$failed"
