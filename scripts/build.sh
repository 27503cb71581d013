#!/usr/bin/env bash
# Configures and builds into build/ (or $1). Extra arguments go to CMake;
# JOBS caps the parallel compiles (default: ninja's own, cores + 2).
set -euo pipefail
cd "$(dirname "$0")/.."
dir="${1:-build}"; shift || true
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
ninja -C "$dir" ${JOBS:+-j "$JOBS"}
