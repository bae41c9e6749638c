#!/usr/bin/env bash
# Formats every C++ source and header that git tracks with the repository's .clang-format.
#   tools/format.sh           rewrite the files in place
#   tools/format.sh --check   change nothing; show where the files differ and exit non-zero if any do
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

check=0
for arg in "$@"; do
  case "$arg" in
    --check) check=1 ;;
    *) echo "usage: tools/format.sh [--check]" >&2; exit 2 ;;
  esac
done

formatter="${CLANG_FORMAT:-clang-format}"
command -v "$formatter" >/dev/null || { echo "format: $formatter not found (tools/setup.sh installs it)" >&2; exit 2; }

mapfile -d '' files < <(git ls-files -z -- '*.cpp' '*.h')
if ((check == 0)); then
  "$formatter" -i "${files[@]}"
  exit 0
fi

# --dry-run names every place that differs; --Werror makes any of them fail the check.
"$formatter" --dry-run --Werror "${files[@]}"
echo "format: ${#files[@]} files formatted"
