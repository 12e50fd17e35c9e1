#!/usr/bin/env bash
# Installs what the build and the headless tests need, only where missing,
# configures build/ once, and builds the given targets (all without any).
# One line per phase; the tools' own output only when they fail.
# ZOK_BUILD_DIR names another build folder, ZOK_CMAKE_ARGS adds to its
# configuration, ZOK_EXTRA_PACKAGES adds packages.
#
#   tools/setup.sh [TARGET...]
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/${ZOK_BUILD_DIR:-build}"
log=$(mktemp)
trap 'rm -f "$log"' EXIT
# Runs a phase quietly; on failure shows what it said and stops.
quietly() {
  if ! "$@" >"$log" 2>&1; then
    cat "$log" >&2
    echo "Failed: $*" >&2
    exit 1
  fi
}

# acl: setfacl, for the test that a save keeps a file's access list.
packages=(cmake g++ make ninja-build qt6-base-dev qt6-base-dev-tools libgl-dev libxkbcommon-dev
          libglx-mesa0 libegl1 fonts-dejavu-core acl ${ZOK_EXTRA_PACKAGES:-})
installed=$(dpkg-query -W -f='${Package} ${Status}\n' "${packages[@]}" 2>/dev/null |
            awk '/ ok installed$/ {print $1}' || true)
missing=()
for p in "${packages[@]}"; do
  grep -qx "$p" <<<"$installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing ${missing[*]}"
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  quietly $sudo apt-get update -qq
  quietly env DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Once configured, cmake --build configures again by itself when a CMake
# file changes, so later runs skip this phase. Ninja finds nothing to do
# in a few milliseconds, so an unchanged start is quick.
if [ ! -f "$build/CMakeCache.txt" ]; then
  echo "Configuring ${build#"$root"/}/"
  # shellcheck disable=SC2086
  launcher=()
  # A compiler cache, where the machine has one, makes rebuilds of other clones quick.
  command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  quietly cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" ${ZOK_CMAKE_ARGS:-}
fi

targets=()
for t in "$@"; do targets+=(--target "$t"); done
echo "Building ${*:-everything}"
quietly cmake --build "$build" -j2 "${targets[@]}"
