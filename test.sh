#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test headless.
set -euo pipefail
cd "$(dirname "$0")"
tools/setup.sh
export QT_QPA_PLATFORM=offscreen
echo "Testing"
cd build
ctest --output-on-failure -j2
# ctest shows a test's output only when it fails; say what was skipped and why.
grep -h '^SKIP' Testing/Temporary/LastTest.log || true
