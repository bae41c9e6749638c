#!/usr/bin/env bash
# Installs every Debian package that building, playing and testing Vek needs. Rendering runs on
# Mesa's software rasteriser where there is no GPU: under Xvfb (xvfb, xauth) or, with no X server
# at all, through SDL's offscreen driver on EGL (libegl1, libegl-mesa0).
# Idempotent: asks dpkg which packages are missing and only then runs `apt-get update` (once) and
# `apt-get install`, non-interactively, as root or through sudo.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config clang-format
  libyaml-cpp-dev libsqlite3-dev libfmt-dev libspdlog-dev libcli11-dev libglm-dev libstb-dev
  libsdl2-dev libepoxy-dev libbullet-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth mesa-utils libgl1-mesa-dri libegl-mesa0 libegl1
  vorbis-tools sox
  libfreetype-dev fonts-wqy-microhei
  clang-14 libclang-rt-14-dev
  lld
)

missing=()
for package in "${packages[@]}"; do
  if [[ "$(dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null)" != installed ]]; then
    missing+=("$package")
  fi
done

if ((${#missing[@]} == 0)); then
  echo "setup: all ${#packages[@]} packages are installed"
  exit 0
fi

if ! command -v apt-get >/dev/null; then
  echo "setup: apt-get not found; install these Debian packages by hand: ${missing[*]}" >&2
  exit 1
fi

as_root=()
if ((EUID != 0)); then
  if command -v sudo >/dev/null; then
    as_root=(sudo)
  else
    echo "setup: missing packages (${missing[*]}); run this script as root or install sudo" >&2
    exit 1
  fi
fi

echo "setup: installing ${missing[*]}"
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
