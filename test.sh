#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test headless.
# --sanitize: the same suite built with clang under AddressSanitizer and
# UndefinedBehaviorSanitizer into build-asan/; any report fails the run.
set -euo pipefail
cd "$(dirname "$0")"
export QT_QPA_PLATFORM=offscreen
if [ "${1:-}" = "--sanitize" ]; then
  ZOK_BUILD_DIR=build-asan ZOK_EXTRA_PACKAGES="clang libclang-rt-14-dev" \
    tools/setup.sh -DCMAKE_CXX_COMPILER=clang++ -DZOK_SANITIZE=ON
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  cd build-asan && exec ctest --output-on-failure -j2
fi
tools/setup.sh
cd build && ctest --output-on-failure -j2
