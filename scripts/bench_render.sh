#!/usr/bin/env bash
# Rendering figures on software rendering (Mesa llvmpipe on two threads):
# frame time of the test lake with its interface at 1280x720, time from
# start to the first frame on screen, and peak resident memory.
#   scripts/bench_render.sh [build-dir]
set -euo pipefail
cd "$(dirname "$0")/.."
dir="${1:-build}"
scripts/build.sh "$dir" >/dev/null
export LP_NUM_THREADS="${LP_NUM_THREADS:-2}"
xvfb=(xvfb-run -a -s "-screen 0 1280x720x24")
shot="$(mktemp --suffix=.png)"
trap 'rm -f "$shot"' EXIT

echo "== frame time (LP_NUM_THREADS=$LP_NUM_THREADS, 1280x720)"
"${xvfb[@]}" "./$dir/rw_bench_render" --benchmark_counters_tabular=true

echo "== start to first frame, peak memory (5 runs of 120 frames)"
for i in 1 2 3 4 5; do
  "${xvfb[@]}" "./$dir/reedwater" --screenshot "$shot" --frames 120 --width 1280 --height 720 --stats
done | awk '
  { for (i = 1; i <= NF; ++i) { split($i, kv, "="); v[kv[1]] = kv[2] } }
  { first += v["first_frame_s"]; frame += v["mean_render_ms"]; if (v["peak_rss_mb"] > rss) rss = v["peak_rss_mb"]; n++ }
  END { printf "first_frame_s=%.3f (mean)  mean_frame_ms=%.2f (with swap)  peak_rss_mb=%.1f (max)\n", first / n, frame / n, rss }'
