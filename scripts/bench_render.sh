#!/usr/bin/env bash
# Rendering figures on software rendering (Mesa llvmpipe on two threads):
# frame time of the first fishery with its fishing screen at 1280x720 (and
# of the renderer's test lake and the quest map's globe), time from start
# to the first frame on screen, and peak resident memory. Each figure is the median of RUNS runs
# (default 3); run it on a quiet machine (see `uptime`), pinned to the
# cores kept for timing:
#   flock /tmp/rw-bench.lock taskset -c 11-14 scripts/bench_render.sh [build-dir]
# COMPARE=other-build-dir times that build's frames too (not built here),
# the two alternating run by run so both see the same minutes of load.
set -euo pipefail
cd "$(dirname "$0")/.."
dir="${1:-build}"
runs="${RUNS:-3}"
scene="${SCENE:-Fishery_Lake_0}"
scripts/build.sh "$dir" >/dev/null
export LP_NUM_THREADS="${LP_NUM_THREADS:-2}"
xvfb=(xvfb-run -a -s "-screen 0 1280x720x24")
shot="$(mktemp --suffix=.png)"
out="$(mktemp)"
trap 'rm -f "$shot" "$out" "$out.other"' EXIT
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

echo "== load: $(uptime)"
other="${COMPARE:-}"
[ -z "$other" ] || [ -x "$other/rw_bench_render" ] || { echo "COMPARE=$other has no rw_bench_render"; exit 2; }
echo "== frame time (LP_NUM_THREADS=$LP_NUM_THREADS, 1280x720, $runs runs)"
for i in $(seq "$runs"); do
  "${xvfb[@]}" "./$dir/rw_bench_render" --benchmark_counters_tabular=true | tee -a "$out" | grep '^BM_'
  if [ -n "$other" ]; then
    "${xvfb[@]}" "$other/rw_bench_render" --benchmark_counters_tabular=true | tee -a "$out.other" | sed 's/^BM_/compare BM_/' | grep '^compare'
  fi
done
for b in BM_FisheryFrame/ BM_FisheryFrameScaled BM_TestLakeFrame/ BM_TestLakeFrameStorm BM_GlobeFrame; do
  printf '%-32s median %s ms' "${b%/}" "$(grep "^$b" "$out" | awk '{ print $2 }' | median)"
  [ -z "$other" ] || printf '   compare: %s ms' "$(grep "^$b" "$out.other" | awk '{ print $2 }' | median)"
  echo
done
echo "== load after: $(cut -d' ' -f1-3 /proc/loadavg)"

echo "== $scene: start to first frame, peak memory ($runs runs of 120 frames)"
for i in $(seq "$runs"); do
  "${xvfb[@]}" "./$dir/reedwater" --screenshot "$shot" --frames 120 --width 1280 --height 720 --scene "$scene" --stats
done | grep first_frame_s | tee "$out"
printf 'first_frame_s median %s\n' "$(grep -o 'first_frame_s=[0-9.]*' "$out" | cut -d= -f2 | median)"
printf 'mean_frame_ms median %s (the game loop, with swap)\n' "$(grep -o 'mean_render_ms=[0-9.]*' "$out" | cut -d= -f2 | median)"
printf 'peak_rss_mb median %s\n' "$(grep -o 'peak_rss_mb=[0-9.]*' "$out" | cut -d= -f2 | median)"
