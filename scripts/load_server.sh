#!/usr/bin/env bash
# Load test of the game server on loopback: seeds 100,000 registered players,
# then measures ranking requests (target: p99 < 2 ms, >= 20,000/s) and
# tournament fish submissions (target: >= 5,000/s, none lost: every "1" reply
# must be a row in the store afterwards).
#
#   scripts/load_server.sh [seconds per phase, default 15]
#
# Uses BUILD_DIR (default build-load) and wrk.
set -euo pipefail
cd "$(dirname "$0")/.."
secs="${1:-15}"
players="${PLAYERS:-100000}"
joined="${JOINED:-20000}"
dir="${BUILD_DIR:-build-load}"
conns="${CONNECTIONS:-8}"

command -v wrk >/dev/null || { echo "wrk is needed (apt-get install wrk)"; exit 1; }
command -v sqlite3 >/dev/null || { echo "sqlite3 is needed (apt-get install sqlite3)"; exit 1; }
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DRW_DESKTOP=OFF -DRW_TESTS=OFF -DRW_BENCH=OFF >/dev/null
ninja -C "$dir" reedwater-server >/dev/null
server="$dir/reedwater-server"

content=content
[ -f content/catalogue.json ] || content=tests/server/fixture
work="$(mktemp -d /tmp/rw_load_XXXXXX)"
pid=""
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

db="$work/load.db"
tokens="$work/tokens.txt"
start=$(date +%s.%N)
"$server" --db "$db" --content "$content" --seed-players "$players" --seed-tokens "$tokens" 2>/dev/null
echo "seeded $players players in $(echo "$(date +%s.%N) - $start" | bc) s"

# One long tournament under the "most weight" rule, room for everyone.
"$server" --port 0 --db "$db" --content "$content" --tournament-minutes 600 --tournament-rule 1 \
  --tournament-max-participants "$players" >"$work/out" 2>"$work/err" &
pid=$!
for _ in $(seq 100); do grep -q listening "$work/out" 2>/dev/null && break; sleep 0.05; done
port=$(sed -n 's/^listening on .*:\([0-9]*\)$/\1/p' "$work/out")
[ -n "$port" ] || { cat "$work/err"; exit 1; }
url="http://127.0.0.1:$port"
echo "server on port $port ($(nproc) cores)"

run() {  # mode count threads connections seconds
  wrk -t"$3" -c"$4" -d"$5"s --timeout 5s -s scripts/load_server.lua "$url" -- "$1" "$tokens" "$2"
}

echo
echo "== ranking requests, $players players in turn, $conns connections, ${secs}s"
run rank "$players" 4 "$conns" "$secs" | tee "$work/rank"

echo
echo "== $joined players join the tournament"
# wrk stops this one itself once every player has had a reply.
run join "$joined" 1 1 20 | tee "$work/join" | grep -E "^(OK|BAD)"
[ "$(sed -n 's/^OK //p' "$work/join")" = "$joined" ] || { echo "not every player could join"; exit 1; }

echo
echo "== fish submissions from $joined players, $conns connections, ${secs}s"
run fish "$joined" 4 "$conns" "$secs" | tee "$work/fish"

ok=$(sed -n 's/^OK //p' "$work/fish")
stored=$(sqlite3 "$db" "SELECT COUNT(*) FROM tournament_fish WHERE tournament_id = 1")
echo
# Replies still in flight when wrk stops are stored but never counted, so
# the store may hold up to one more fish per connection; fewer is a loss.
echo "fish acknowledged: $ok, stored: $stored (in flight at the stop: $((stored - ok)))"
rank_rps=$(sed -n 's/^Requests\/sec: *//p' "$work/rank")
rank_p99=$(sed -n 's/^P99_US //p' "$work/rank")
fish_rps=$(sed -n 's/^Requests\/sec: *//p' "$work/fish")
fish_p99=$(sed -n 's/^P99_US //p' "$work/fish")
rank_bad=$(sed -n 's/^BAD //p' "$work/rank")
fish_bad=$(sed -n 's/^BAD //p' "$work/fish")
echo
echo "rankings: ${rank_rps}/s, p99 ${rank_p99} us, refused ${rank_bad}"
lost=$(( ok > stored ? ok - stored : 0 ))
echo "fish:     ${fish_rps}/s, p99 ${fish_p99} us, refused ${fish_bad}, lost $lost"
status=0
awk -v r="$rank_rps" -v p="$rank_p99" 'BEGIN { exit !(r >= 20000 && p < 2000) }' || { echo "ranking target missed"; status=1; }
awk -v r="$fish_rps" 'BEGIN { exit !(r >= 5000) }' || { echo "fish target missed"; status=1; }
[ "$lost" = 0 ] && [ $((stored - ok)) -le "$conns" ] || { echo "fish lost or miscounted"; status=1; }
[ "$rank_bad" = 0 ] && [ "$fish_bad" = 0 ] || { echo "requests refused"; status=1; }
exit $status
