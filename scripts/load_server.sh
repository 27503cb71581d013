#!/usr/bin/env bash
# Load run of the game server on loopback with 100,000 registered players:
#   1. ranking requests (target: >= 20,000/s, p99 < 2 ms);
#   2. the ceiling: the same HTTP stack answering a constant "1" through the
#      same workers (--constant-reply-path), same connections;
#   3. a minute of tournament fish submissions at full load, sampling the
#      store's write-ahead log every 0.2 s (target: always < 64 MB); fish
#      must reach >= 0.5 of the ceiling with p99 < 2 ms, and every "1" reply
#      must be a row in the store afterwards.
#
#   scripts/load_server.sh [fish seconds, default 60] [other phases, default 15]
#
# Env: PLAYERS (100000), JOINED (players in the tournament, 20000),
# CONNECTIONS (16), THREADS (wrk threads, 4), BUILD_DIR (build-load).
# The machine may be shared: the load average is printed beside the figures.
set -euo pipefail
cd "$(dirname "$0")/.."
fish_secs="${1:-60}"
secs="${2:-15}"
players="${PLAYERS:-100000}"
joined="${JOINED:-20000}"
dir="${BUILD_DIR:-build-load}"
conns="${CONNECTIONS:-16}"
threads="${THREADS:-4}"

command -v wrk >/dev/null || { echo "wrk is needed (scripts/install-deps.sh)"; exit 1; }
command -v sqlite3 >/dev/null || { echo "sqlite3 is needed (scripts/install-deps.sh)"; exit 1; }
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DRW_DESKTOP=OFF -DRW_TESTS=OFF -DRW_BENCH=OFF >/dev/null
ninja -C "$dir" -j4 reedwater-server >/dev/null
server="$dir/reedwater-server"

content=content
[ -f content/catalogue.json ] || content=tests/server/fixture
work="$(mktemp -d /tmp/rw_load_XXXXXX)"
pid=""
sampler=""
cleanup() {
  [ -n "$sampler" ] && kill "$sampler" 2>/dev/null || true
  [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
load() { cut -d' ' -f1-3 /proc/loadavg; }

db="$work/load.db"
tokens="$work/tokens.txt"
start=$(date +%s.%N)
"$server" --db "$db" --content "$content" --seed-players "$players" --seed-tokens "$tokens" 2>/dev/null
echo "seeded $players players in $(echo "$(date +%s.%N) - $start" | bc) s"

# One long tournament under the "most weight" rule, room for everyone; the
# rate limit stays on (each player asks far below it).
"$server" --port 0 --db "$db" --content "$content" --tournament-minutes 600 --tournament-rule 1 \
  --tournament-max-participants "$players" --constant-reply-path /constant >"$work/out" 2>"$work/err" &
pid=$!
for _ in $(seq 200); do grep -q listening "$work/out" 2>/dev/null && break; sleep 0.05; done
port=$(sed -n 's/^listening on .*:\([0-9]*\)$/\1/p' "$work/out")
[ -n "$port" ] || { cat "$work/err"; exit 1; }
url="http://127.0.0.1:$port"
echo "server on port $port ($(nproc) cores), load average $(load)"

run() {  # mode count threads connections seconds
  wrk -t"$3" -c"$4" -d"$5"s --timeout 5s -s scripts/load_server.lua "$url" -- "$1" "$tokens" "$2"
}
figure() { sed -n "s|^$1 *||p" "$2"; }

echo
echo "== ranking requests, $players players in turn, $conns connections, ${secs}s"
run rank "$players" "$threads" "$conns" "$secs" | tee "$work/rank"
load_rank=$(load)

echo
echo "== the ceiling: a constant reply through the same stack, $conns connections, ${secs}s"
run const "$players" "$threads" "$conns" "$secs" | tee "$work/const"
load_const=$(load)

echo
echo "== $joined players join the tournament"
# wrk stops this one itself once every player has had a reply.
run join "$joined" 1 1 120 | tee "$work/join" | grep -E "^(OK|BAD)"
[ "$(figure OK "$work/join")" = "$joined" ] || { echo "not every player could join"; exit 1; }

echo
echo "== fish submissions from $joined players, $conns connections, ${fish_secs}s, sampling the log"
(
  while true; do stat -c %s "$db-wal" 2>/dev/null || echo 0; sleep 0.2; done
) >"$work/wal" &
sampler=$!
run fish "$joined" "$threads" "$conns" "$fish_secs" | tee "$work/fish"
load_fish=$(load)
kill "$sampler" 2>/dev/null || true
wait "$sampler" 2>/dev/null || true
sampler=""
wal_max=$(sort -n "$work/wal" | tail -1)
wal_samples=$(wc -l <"$work/wal")

ok=$(figure OK "$work/fish")
stored=$(sqlite3 "$db" "SELECT COUNT(*) FROM tournament_fish WHERE tournament_id = 1")
# Replies still in flight when wrk stops are stored but never counted, so
# the store may hold up to one more fish per connection; fewer is a loss.
lost=$(( ok > stored ? ok - stored : 0 ))
rank_rps=$(figure Requests/sec: "$work/rank"); rank_p99=$(figure P99_US "$work/rank"); rank_bad=$(figure BAD "$work/rank")
const_rps=$(figure Requests/sec: "$work/const"); const_p99=$(figure P99_US "$work/const")
fish_rps=$(figure Requests/sec: "$work/fish"); fish_p99=$(figure P99_US "$work/fish"); fish_bad=$(figure BAD "$work/fish")
ratio=$(awk -v f="$fish_rps" -v c="$const_rps" 'BEGIN { printf "%.2f", f / c }')
echo
echo "rankings: ${rank_rps}/s, p99 ${rank_p99} us, refused ${rank_bad} (load average $load_rank)"
echo "ceiling:  ${const_rps}/s, p99 ${const_p99} us (load average $load_const)"
echo "fish:     ${fish_rps}/s = ${ratio} of the ceiling, p99 ${fish_p99} us, refused ${fish_bad}, lost $lost (load average $load_fish)"
echo "fish acknowledged: $ok, stored: $stored (in flight at the stop: $((stored - ok)))"
echo "write-ahead log: at most $(( wal_max / 1048576 )) MB ($wal_max bytes) over $wal_samples samples"
status=0
awk -v r="$rank_rps" -v p="$rank_p99" 'BEGIN { exit !(r >= 20000 && p < 2000) }' || { echo "ranking target missed"; status=1; }
awk -v r="$ratio" -v p="$fish_p99" 'BEGIN { exit !(r >= 0.5 && p < 2000) }' || { echo "fish target missed (>= 0.5 of the ceiling, p99 < 2 ms)"; status=1; }
[ "$wal_max" -lt $((64 * 1048576)) ] || { echo "the write-ahead log passed 64 MB"; status=1; }
[ "$lost" = 0 ] && [ $((stored - ok)) -le "$conns" ] || { echo "fish lost or miscounted"; status=1; }
[ "$rank_bad" = 0 ] && [ "$fish_bad" = 0 ] || { echo "requests refused"; status=1; }
exit $status
