#!/usr/bin/env bash
# Installs, builds (warnings are errors) and runs every test. Tests that
# draw run under a virtual X server with Mesa's software renderer.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
dir="${BUILD_DIR:-build-test}"
scripts/build.sh "$dir" -DRW_WERROR=ON "$@"
jobs=$(nproc)
cd "$dir"
xvfb-run -a -s "-screen 0 1280x720x24" ctest --output-on-failure -j "$jobs" --timeout 600
