#!/usr/bin/env bash
# Builds the libFuzzer targets (fuzz/) with clang in build-fuzz/ and runs them side by side, each
# for SECONDS (default 60): the content loader, the input-script parser and the store's file
# handling.
# Seeds come from the shipped content and scripts at each run; what the fuzzer adds stays in
# build-fuzz/corpus/ for the next run. A crash stops the script with its input saved as
# build-fuzz/crash-<target>-*: rerun it with `build-fuzz/vek_fuzz_<target> FILE`.
#   tools/fuzz.sh [SECONDS]     VEK_FUZZ_BUILD_DIR (build-fuzz), VEK_FUZZ_JOBS (all cores)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
seconds="${1:-60}"
dir="${VEK_FUZZ_BUILD_DIR:-build-fuzz}"
targets=(content input_script store)

cmake -S . -B "$dir" -G Ninja -DVEK_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++-14 >/dev/null
cmake --build "$dir" -j "${VEK_FUZZ_JOBS:-$(nproc)}" --target "${targets[@]/#/vek_fuzz_}"

corpus="$dir/corpus"
mkdir -p "${targets[@]/#/$corpus/}"
# Content seeds: each shipped file as "<content path>\n<text>".
while IFS= read -r -d '' file; do
  path="${file#content/}"
  { printf '%s\n' "$path"; cat "$file"; } >"$corpus/content/seed-${path//\//_}"
done < <(find content -name '*.yaml' -print0)
# Input-script seeds: every event kind, comments, and the scripts of the end-to-end tests.
printf '0 key J down\n30 key J up\n40 stick 1 -0.5\n50 button attack down\n51 button dodge up\n60 click Pause # c\n90 quit\n' \
  >"$corpus/input_script/seed-kinds"
sed -n 's/^ *"\(.*\)";\{0,1\}$/\1/p' tests/e2e/e2e_scripts.h | sed 's/\\n/\n/g' >"$corpus/input_script/seed-e2e"
VEK_FUZZ_SEEDS="$corpus/store" "$dir/vek_fuzz_store"

# The targets' scratch folders (a copy of the content, store files), also of runs that crashed.
export TMPDIR="$(cd "$dir" && pwd)/tmp"
rm -rf "$TMPDIR" && mkdir -p "$TMPDIR"
trap 'rm -rf "$TMPDIR"' EXIT
pids=()
for target in "${targets[@]}"; do
  options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
           -artifact_prefix="$dir/crash-$target-")
  [[ "$target" == content ]] && options+=(-dict=fuzz/yaml.dict)
  echo "fuzz: $target for ${seconds} s"
  "$dir/vek_fuzz_$target" "${options[@]}" "$corpus/$target" 2>"$dir/$target.log" &
  pids+=("$!")
done
failed=0
for i in "${!targets[@]}"; do
  target="${targets[$i]}"
  if wait "${pids[$i]}"; then
    grep -E '^stat::(number_of_executed_units|peak_rss_mb)' "$dir/$target.log" | sed "s/^/fuzz: $target /"
  else
    tail -n 60 "$dir/$target.log" >&2
    echo "fuzz: $target failed; see $dir/$target.log" >&2
    failed=1
  fi
done
exit "$failed"
