#!/usr/bin/env bash
# Sets everything up, builds everything and runs the whole test suite; exits with ctest's code.
#   tools/test.sh              build/      (warnings are errors when $CI is set)
#   tools/test.sh --sanitize   build-asan/ with AddressSanitizer and UndefinedBehaviorSanitizer
# $VEK_BUILD_DIR replaces build/ (the sanitizer tree is then "$VEK_BUILD_DIR-asan").
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
sanitize=OFF
for arg in "$@"; do
  case "$arg" in
    --sanitize) sanitize=ON ;;
    *) echo "usage: tools/test.sh [--sanitize]" >&2; exit 2 ;;
  esac
done

"$root/tools/setup.sh"

build="${VEK_BUILD_DIR:-$root/build}"
[[ "$sanitize" == ON ]] && build="$build-asan"
werror=OFF
[[ -n "${CI:-}" ]] && werror=ON

cmake -S "$root" -B "$build" -G Ninja -DVEK_SANITIZE="$sanitize" -DVEK_WERROR="$werror"
cmake --build "$build" -j "$(nproc)"
exec ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
