#!/usr/bin/env bash
# Installs, builds and runs the game: a window where there is a display,
# otherwise the headless demo outing.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh build
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec ./build/reedwater "$@"
fi
echo "No display found: running the headless demo outing instead."
exec ./build/reedwater-headless "$@"
