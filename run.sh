#!/usr/bin/env bash
# Installs what is missing, builds the editor, and starts it. With no folder
# it works on build/demo/, a copy of the bundled example config made on the
# first run and kept afterwards, with the catalogue of the sample economy in
# examples/mission (the first run tells the editor, which remembers it for
# build/demo/); ./run.sh DIR works on the config root in
# DIR, taken relative to where you stand. Options such as --choose go to the
# editor as they are.
set -euo pipefail
here=$PWD
cd "$(dirname "$0")"
args=()
dir=""
for a in "$@"; do
  case $a in
    -*) args+=("$a") ;;
    *) dir=$(cd "$here" && realpath -m -- "$a"); args+=("$dir") ;;
  esac
done
tools/setup.sh zok-kit-editor
if [ -z "$dir" ] && [ ${#args[@]} -eq 0 ]; then
  dir="$PWD/build/demo"
  if [ ! -d "$dir/ZOK_Keycards" ]; then
    mkdir -p "$dir"
    cp -r examples/ZOK_Keycards "$dir/"
  fi
  args=("$dir")
  # Once: from then on the editor remembers the mission folder itself, and
  # a folder the user picks instead stays picked.
  marker="$PWD/build/.demo-economy"
  if [ ! -f "$marker" ]; then
    args=(--economy "$PWD/examples/mission" "$dir")
    touch "$marker"
  fi
fi
if [ -n "$dir" ]; then
  echo "Starting on $dir"
else
  echo "Starting"
fi
exec build/zok-kit-editor "${args[@]}"
