#!/usr/bin/env bash
# Installs, builds (warnings are errors) and runs every test. Tests that
# draw run under a virtual X server with Mesa's software renderer.
set -euo pipefail
cd "$(dirname "$0")/.."
dir="${BUILD_DIR:-build-test}"
# Each phase prints the CPU time it and everything it started used, so
# every run shows where CI's time goes.
phase() { local name=$1; shift; local TIMEFORMAT; TIMEFORMAT=$(printf "phase %s ($dir): %%R s wall, %%U s user, %%S s sys" "$name"); time "$@"; }
phase install scripts/install-deps.sh
# Line tables are enough for a failing test's backtrace; full debug
# information would cost a quarter of the compile time.
phase build scripts/build.sh "$dir" -DRW_WERROR=ON "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" "$@"
jobs="${JOBS:-$(nproc)}"
# Tests run side by side, so the software renderer draws in each test's own
# thread: threads of its own only add switching (a quarter more CPU time
# with one per core on 15 cores, a tenth more with two).
export LP_NUM_THREADS="${LP_NUM_THREADS:-0}"
cd "$dir"
phase tests xvfb-run -a -s "-screen 0 1280x720x24" ctest --output-on-failure -j "$jobs" --timeout 600
