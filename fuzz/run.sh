#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, ASan and UBSan) into build-fuzz/
# and runs every target for SECONDS, two at a time, with limits that catch a
# reader growing with the square of its input: inputs up to 256 KB, a few
# seconds per input, a few hundred MB of memory. Prints one line per target;
# exits non-zero when anything was found.
#
#   fuzz/run.sh SECONDS
set -euo pipefail
seconds=${1:?usage: fuzz/run.sh SECONDS}
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-fuzz"
limits=(-max_len=262144 -len_control=0 -timeout=3 -rss_limit_mb=384)
# ASan's quarantine of freed memory (256 MB by default) would fill most of the
# memory limit by itself over a long run.
export ASAN_OPTIONS=${ASAN_OPTIONS:-quarantine_size_mb=16}

if ! command -v clang++ >/dev/null || ! dpkg-query -W -f='${Status}' libclang-rt-14-dev 2>/dev/null | grep -q "ok installed"; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends clang libclang-rt-14-dev
fi
cmake -S "$root" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DZOK_BUILD_FUZZ=ON \
  -DBUILD_TESTING=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target zok_fuzz -j2 >/dev/null

examples="$root/examples/ZOK_Keycards/Loot"
seeds_of() {
  case $1 in
    fuzz_lines) find "$examples" -type f ;;
    fuzz_clothing_kits) echo "$examples/Clothing/KeyCard_Clothing_Config.JSON" ;;
    fuzz_weapon_kits) echo "$examples/Weapons/KeyCard_Weapons_Config.JSON" ;;
    fuzz_general_kits) echo "$examples/General/KeyCard_General_Config.JSON" ;;
    fuzz_smol_crate) ls "$examples"/Other/Smol_*_Config.JSON ;;
    fuzz_activation) echo "$examples/Other/@Config_Description_and_Activation.JSON" ;;
    fuzz_strict_json) find "$examples" -type f ;;
  esac
  [ -d "$root/fuzz/seeds/$1" ] && find "$root/fuzz/seeds/$1" -type f
  return 0
}

run_target() {
  local t=$1 corpus="$build/corpus/$1" log="$build/logs/$1.log" found=0
  mkdir -p "$corpus" "$build/logs" "$build/findings"
  seeds_of "$t" | while read -r f; do cp -n "$f" "$corpus/"; done
  # The crafted inputs that once grew with the square go first, whole.
  if [ -d "$root/fuzz/regressions/$t" ]; then
    "$build/fuzz/$t" "${limits[@]}" -artifact_prefix="$build/findings/$t-" \
      "$root/fuzz/regressions/$t"/* >"$log.regressions" 2>&1 || found=1
  fi
  rm -f "$build/findings/$t-"*
  "$build/fuzz/$t" "$corpus" -dict="$root/fuzz/markers.dict" "${limits[@]}" \
    -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="$build/findings/$t-" >"$log" 2>&1 || true
  local executions
  executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  found=$((found + $(find "$build/findings" -name "$t-*" | wc -l)))
  echo "$t: ${executions:-0} executions, $found findings"
  [ "$found" -eq 0 ]
}

targets=(fuzz_lines fuzz_clothing_kits fuzz_weapon_kits fuzz_general_kits fuzz_smol_crate
         fuzz_activation fuzz_import_types fuzz_import_spawnable fuzz_import_weapons fuzz_loadfile
         fuzz_strict_json)
failed=0
running=0
for t in "${targets[@]}"; do
  if [ "$running" -ge 2 ]; then
    wait -n || failed=1
    running=$((running - 1))
  fi
  run_target "$t" &
  running=$((running + 1))
done
while [ "$running" -gt 0 ]; do
  wait -n || failed=1
  running=$((running - 1))
done
if [ "$failed" -ne 0 ]; then
  echo "Findings: see $build/findings and $build/logs" >&2
  exit 1
fi
