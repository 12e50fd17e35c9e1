#!/usr/bin/env bash
# Installs what is missing, builds the editor, and starts it. With no folder
# it works on build/demo/, a copy of the bundled example config made on the
# first run and kept afterwards; ./run.sh DIR works on the config root in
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
fi
if [ -n "$dir" ]; then
  echo "Starting on $dir"
else
  echo "Starting"
fi
exec build/zok-kit-editor "${args[@]}"
