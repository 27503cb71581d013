#!/usr/bin/env bash
# One fishery frame counted in instructions instead of milliseconds, so two
# builds compare on a busy machine: the game runs under callgrind for 3 and
# for 13 frames, and a tenth of the difference is one frame, split into the
# calling thread (game, vertex work, binning) and the two rasterizer
# threads (pixels). The rasterizers' count repeats to ~0.1%; the calling
# thread's can differ by ~20 million between two counts, so count it twice. Takes ~2-3 minutes a build on two cores.
#   scripts/count_render.sh [build-dir]     COMPARE=/path/to/other/reedwater SCENE=Fishery_Lake_0
set -euo pipefail
cd "$(dirname "$0")/.."
dir="${1:-build}"
scene="${SCENE:-Fishery_Lake_0}"
command -v valgrind >/dev/null || { echo "needs valgrind (apt-get install valgrind)"; exit 2; }
scripts/build.sh "$dir" >/dev/null
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# The shader cache would make the start-up, and so the difference, vary.
export LP_NUM_THREADS=2 MESA_SHADER_CACHE_DISABLE=true

run() {  # program frames tag: prints "calling rasterizers" instructions
  xvfb-run -a -s "-screen 0 1280x720x24" valgrind --tool=callgrind --separate-threads=yes \
    --callgrind-out-file="$work/$3.%p" "$1" --screenshot "$work/$3.png" --frames "$2" --width 1280 --height 720 \
    --scene "$scene" --seed 3 >/dev/null 2>&1
  # Thread 1 is the game's; llvmpipe's rasterizers start next.
  local main=0 rast=0
  for f in "$work/$3".*-0[1-3]; do
    n=$(grep -m1 '^summary:' "$f" | awk '{ print $2 }')
    case "$f" in *-01) main=$((main + n)) ;; *) rast=$((rast + n)) ;; esac
  done
  echo "$main $rast"
}

count() {  # program label; the two counts run side by side (valgrind runs a program on one core)
  run "$1" 3 "$2-3" >"$work/$2-3.sum" &
  run "$1" 13 "$2-13" >"$work/$2-13.sum" &
  wait
  read -r m3 r3 <"$work/$2-3.sum"
  read -r m13 r13 <"$work/$2-13.sum"
  awk -v l="$2" -v m="$((m13 - m3))" -v r="$((r13 - r3))" \
    'BEGIN { printf "%-10s calling thread %5.1fM  rasterizers %6.1fM instructions a frame\n", l, m / 1e7, r / 1e7 }'
}

echo "== $scene, 1280x720, instructions a frame (load: $(cut -d' ' -f1-3 /proc/loadavg))"
count "./$dir/reedwater" this &
[ -n "${COMPARE:-}" ] && count "$COMPARE" compare &
wait
