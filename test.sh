#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test headless.
# --sanitize: the same suite built with clang under AddressSanitizer and
# UndefinedBehaviorSanitizer into build-asan/; any report fails the run.
set -euo pipefail
cd "$(dirname "$0")"
build=build
if [ "${1:-}" = "--sanitize" ]; then
  build=build-asan
  export ZOK_BUILD_DIR=build-asan ZOK_EXTRA_PACKAGES="clang libclang-rt-14-dev"
  export ZOK_CMAKE_ARGS="-DCMAKE_CXX_COMPILER=clang++ -DZOK_SANITIZE=ON"
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
fi
tools/setup.sh
export QT_QPA_PLATFORM=offscreen
echo "Testing"
cd "$build"
ctest --output-on-failure -j2
# ctest shows a test's output only when it fails; say what was skipped and why.
grep -h '^SKIP' Testing/Temporary/LastTest.log || true
