#!/usr/bin/env bash
# Load run of the game server on loopback with 100,000 registered players:
#   1. ranking requests (target: >= 20,000/s, p99 < 2 ms);
#   2. the ceiling: the same HTTP stack answering a constant "1" through the
#      same workers (--constant-reply-path), same connections;
#   3. a minute of tournament fish submissions at full load, sampling the
#      store's write-ahead log every 0.2 s (target: always < 64 MB); fish
#      must reach >= 0.5 of the ceiling, and every "1" reply must be a row
#      in the store afterwards;
#   4. latency: the ceiling and the fish again from scripts/load_client.cpp
#      (same connections, one thread each, every round trip timed; wrk's
#      own latency figures break Little's law on a loaded machine, so they
#      are printed but not judged): fish p99 < 2 ms.
#
#   scripts/load_server.sh [fish seconds, default 60] [other phases, default 15]
#
# Env: PLAYERS (100000), JOINED (players in the tournament, 20000),
# CONNECTIONS (16), THREADS (wrk threads, 4), BUILD_DIR (build-load),
# COMPARE (another reedwater-server program, e.g. an older build: phases 2
# and 3 run for it first, on a copy of the same store, and its figures are
# printed beside this build's; the machine may be shared, so two builds are
# only comparable when measured in the same run), CPUS (cores the server and
# wrk run on, e.g. "11-14"; default: any; the build itself keeps off them
# when given). The load average is printed beside every figure.
set -euo pipefail
cd "$(dirname "$0")/.."
fish_secs="${1:-60}"
secs="${2:-15}"
players="${PLAYERS:-100000}"
joined="${JOINED:-20000}"
dir="${BUILD_DIR:-build-load}"
conns="${CONNECTIONS:-16}"
threads="${THREADS:-4}"
compare="${COMPARE:-}"
cpus="${CPUS:-}"
# Pinned runs keep the build (and the seeding) off the measured cores.
# taskset runs the program in its own place, so $! of a pinned server is
# the server.
pin=()
[ -z "$cpus" ] || pin=(taskset -c "$cpus")
off() {
  if [ -n "$cpus" ]; then
    local rest
    rest=$(python3 -c 'import os,sys
def parse(t):
    out=set()
    for part in t.split(","):
        a,_,b=part.partition("-"); out.update(range(int(a),int(b or a)+1))
    return out
left=sorted(set(range(os.cpu_count()))-parse(sys.argv[1]))
print(",".join(map(str,left)))' "$cpus")
    if [ -n "$rest" ]; then taskset -c "$rest" "$@"; else "$@"; fi
  else "$@"; fi
}

command -v wrk >/dev/null || { echo "wrk is needed (scripts/install-deps.sh)"; exit 1; }
command -v sqlite3 >/dev/null || { echo "sqlite3 is needed (scripts/install-deps.sh)"; exit 1; }
[ -z "$compare" ] || [ -x "$compare" ] || { echo "COMPARE=$compare is not a program"; exit 1; }
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DRW_DESKTOP=OFF -DRW_TESTS=OFF -DRW_BENCH=OFF >/dev/null
off ninja -C "$dir" -j3 reedwater-server >/dev/null
server="$dir/reedwater-server"
client="$dir/load_client"
[ "$client" -nt scripts/load_client.cpp ] || off c++ -O2 -std=c++20 -pthread scripts/load_client.cpp -o "$client"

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

tokens="$work/tokens.txt"
# The store is made by the older program when there is one (a newer one
# migrates it; an older one refuses a newer file).
maker="${compare:-$server}"
start=$(date +%s.%N)
off "$maker" --db "$work/base.db" --content "$content" --seed-players "$players" --seed-tokens "$tokens" 2>/dev/null
echo "seeded $players players in $(echo "$(date +%s.%N) - $start" | bc) s"

url=""
admin=""
up() {  # program db: one long tournament under the "most weight" rule, room for everyone
  "${pin[@]}" "$1" --port 0 --admin-port 0 --db "$2" --content "$content" --tournament-minutes 600 --tournament-rule 1 \
    --tournament-max-participants "$players" --constant-reply-path /constant >"$work/out" 2>"$work/err" &
  pid=$!
  for _ in $(seq 200); do grep -q listening "$work/out" 2>/dev/null && break; sleep 0.05; done
  local port
  port=$(sed -n 's/^listening on .*:\([0-9]*\)$/\1/p' "$work/out")
  [ -n "$port" ] || { cat "$work/err"; exit 1; }
  url="http://127.0.0.1:$port"
  admin="http://127.0.0.1:$(sed -n 's/^admin on .*:\([0-9]*\)$/\1/p' "$work/out")"
  echo "$1 on port $port (cores ${cpus:-any of $(nproc)}), load average $(load)"
}
down() {  # SIGTERM: the server finishes its requests and checkpoints its log
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  pid=""
}
run() {  # mode count threads connections seconds
  "${pin[@]}" wrk -t"$3" -c"$4" -d"$5"s --timeout 5s -s scripts/load_server.lua "$url" -- "$1" "$tokens" "$2"
}
figure() { sed -n "s|^$1 *||p" "$2"; }
# The server's own figures, apart from the client's (which also count the
# load generator's own waits on the same cores): from a request read whole
# to its reply written (reedwater_reply_seconds: worker and writer queues
# included), per phase as the difference of two scrapes. Printed as the
# bucket bounds in ms under which 50% and 99% of the phase's replies were
# written. Beside it the time inside the game's rules alone
# (reedwater_request_seconds of the operation), which older builds have too.
scrape() { curl --noproxy '*' -fsS "$admin/metrics" | grep '^reedwater_re[a-z]*_seconds_bucket' || true; }
server_times() {  # series before-file after-file -> "p50 p99"
  awk -v series="$1" '
    index($0, series ",le=") != 1 { next }
    { match($0, /le="[^"]*"/); le = substr($0, RSTART + 4, RLENGTH - 5) }
    FNR == NR { before[le] = $NF; next }
    { n[++k] = $NF - before[le]; b[k] = le }
    END {
      total = n[k]; if (total <= 0) { print "? ?"; exit }
      for (i = 1; i <= k; i++) if (p50 == "" && n[i] >= 0.5 * total) p50 = (b[i] == "+Inf" ? "over 1000" : b[i] * 1000)
      for (i = 1; i <= k; i++) if (n[i] >= 0.99 * total) { p99 = (b[i] == "+Inf" ? "over 1000" : b[i] * 1000); break }
      print p50, p99 }' "$2" "$3"
}

# The tournament's entries, once.
up "$maker" "$work/base.db"
echo
echo "== $joined players join the tournament"
# wrk runs for its whole duration even once every player has joined: it is
# stopped when the store holds them all.
run join "$joined" 1 8 300 >"$work/join" &
joiner=$!
entries=0
for _ in $(seq 600); do
  entries=$(sqlite3 "$work/base.db" "SELECT COUNT(*) FROM participant WHERE tournament_id = 1" 2>/dev/null || echo 0)
  [ "$entries" = "$joined" ] && break
  sleep 0.5
done
kill "$joiner" 2>/dev/null || true
wait "$joiner" 2>/dev/null || true
[ "$entries" = "$joined" ] || { echo "not every player could join ($entries of $joined)"; exit 1; }
echo "$entries joined"
down

# The rankings, the ceiling and the fish for each program, each on its own
# copy of the store with the players joined.
measure() {  # program tag
  local db="$work/$2.db"
  cp "$work/base.db" "$db"
  up "$1" "$db"
  echo
  echo "== [$2] ranking requests, $players players in turn, $conns connections, ${secs}s"
  run rank "$players" "$threads" "$conns" "$secs" | tee "$work/rank-$2"
  local load_rank
  load_rank=$(load)
  echo
  echo "== [$2] the ceiling: a constant reply through the same stack, $conns connections, ${secs}s"
  scrape >"$work/m0-$2"
  run const "$players" "$threads" "$conns" "$secs" | tee "$work/const-$2"
  scrape >"$work/m1-$2"
  local load_const load_fish
  load_const=$(load)
  echo
  echo "== [$2] fish submissions from $joined players, $conns connections, ${fish_secs}s, sampling the log"
  (
    while true; do stat -c %s "$db-wal" 2>/dev/null || echo 0; sleep 0.2; done
  ) >"$work/wal-$2" &
  sampler=$!
  run fish "$joined" "$threads" "$conns" "$fish_secs" | tee "$work/fish-$2"
  load_fish=$(load)
  scrape >"$work/m2-$2"
  kill "$sampler" 2>/dev/null || true
  wait "$sampler" 2>/dev/null || true
  sampler=""
  echo
  echo "== [$2] latency: the ceiling, then fish, from the closed-loop client, $conns connections, ${secs}s each"
  local port="${url##*:}" lat_const lat_fish load_lat
  lat_const=$("${pin[@]}" "$client" "$port" "$conns" "$secs" /constant "$tokens" "$joined")
  lat_fish=$("${pin[@]}" "$client" "$port" "$conns" "$secs" /Reedwater/connector43.php "$tokens" "$joined")
  load_lat=$(load)
  echo "ceiling: $lat_const"
  echo "fish:    $lat_fish"
  local const_server fish_server fish_rules
  const_server=$(server_times 'reedwater_reply_seconds_bucket{path="constant"' "$work/m0-$2" "$work/m1-$2")
  fish_server=$(server_times 'reedwater_reply_seconds_bucket{path="endpoint"' "$work/m1-$2" "$work/m2-$2")
  fish_rules=$(server_times 'reedwater_request_seconds_bucket{operation="ADD_TOURNAMENT_FISH"' "$work/m1-$2" "$work/m2-$2")
  down
  local wal_max wal_samples ok stored lost rank_rps rank_p99 rank_bad const_rps const_p99 fish_rps fish_p99 fish_bad ratio
  wal_max=$(sort -n "$work/wal-$2" | tail -1)
  wal_samples=$(wc -l <"$work/wal-$2")
  # The client's fish are stored too.
  local lat_ok
  lat_ok=$(echo "$lat_fish" | sed -n 's/.*OK \([0-9]*\).*/\1/p')
  ok=$(( $(figure OK "$work/fish-$2") + lat_ok ))
  stored=$(sqlite3 "$db" "SELECT COUNT(*) FROM tournament_fish WHERE tournament_id = 1")
  # Replies still in flight when wrk stops are stored but never counted, so
  # the store may hold up to one more fish per connection; fewer is a loss.
  lost=$(( ok > stored ? ok - stored : 0 ))
  rank_rps=$(figure Requests/sec: "$work/rank-$2"); rank_p99=$(figure P99_US "$work/rank-$2")
  rank_bad=$(figure BAD "$work/rank-$2")
  const_rps=$(figure Requests/sec: "$work/const-$2"); const_p99=$(figure P99_US "$work/const-$2")
  fish_rps=$(figure Requests/sec: "$work/fish-$2"); fish_p99=$(figure P99_US "$work/fish-$2")
  fish_bad=$(figure BAD "$work/fish-$2")
  ratio=$(awk -v f="$fish_rps" -v c="$const_rps" 'BEGIN { printf "%.2f", f / c }')
  local lc_rate lc_p99 lf_rate lf_p99 lf_p50 lf_max lat_ratio
  field() { echo "$1" | sed -n "s/.*$2 \([0-9.]*\).*/\1/p"; }
  lc_rate=$(field "$lat_const" RATE); lc_p99=$(field "$lat_const" P99_US)
  lf_rate=$(field "$lat_fish" RATE); lf_p99=$(field "$lat_fish" P99_US); lf_p50=$(field "$lat_fish" P50_US)
  lf_max=$(field "$lat_fish" MAX_US)
  lat_ratio=$(awk -v f="$lf_rate" -v c="$lc_rate" 'BEGIN { printf "%.2f", f / c }')
  {
    echo "[$2] rankings: ${rank_rps}/s, p99 ${rank_p99} us, refused ${rank_bad} (load average $load_rank)"
    echo "[$2] ceiling:  ${const_rps}/s, p99 ${const_p99} us (in the server: p50/p99 within ${const_server/ //} ms) (load average $load_const)"
    echo "[$2] fish:     ${fish_rps}/s = ${ratio} of the ceiling, p99 ${fish_p99} us (in the server: p50/p99 within ${fish_server/ //} ms; in the rules ${fish_rules/ //} ms), refused ${fish_bad}, lost $lost (load average $load_fish)"
    echo "[$2] client:   ceiling ${lc_rate}/s p99 ${lc_p99} us; fish ${lf_rate}/s = ${lat_ratio} of it, p50 ${lf_p50} us, p99 ${lf_p99} us, max ${lf_max} us (load average $load_lat)"
    echo "[$2] fish acknowledged: $ok, stored: $stored (in flight at the stop: $((stored - ok)))"
    echo "[$2] write-ahead log: at most $(( wal_max / 1048576 )) MB ($wal_max bytes) over $wal_samples samples"
  } >>"$work/summary"
  echo "$ratio $lf_p99 $wal_max $lost $((stored - ok)) $fish_bad $rank_rps $rank_p99 $rank_bad" >"$work/result-$2"
}
[ -z "$compare" ] || measure "$compare" compared
measure "$server" this

echo
cat "$work/summary"
read -r ratio fish_p99 wal_max lost extra fish_bad rank_rps rank_p99 rank_bad <"$work/result-this"
status=0
awk -v r="$rank_rps" -v p="$rank_p99" 'BEGIN { exit !(r >= 20000 && p < 2000) }' || { echo "ranking target missed"; status=1; }
awk -v r="$ratio" -v p="$fish_p99" 'BEGIN { exit !(r >= 0.5 && p < 2000) }' || { echo "fish target missed (>= 0.5 of the ceiling, client p99 < 2 ms)"; status=1; }
[ "$wal_max" -lt $((64 * 1048576)) ] || { echo "the write-ahead log passed 64 MB"; status=1; }
[ "$lost" = 0 ] && [ "$extra" -le $((2 * conns)) ] || { echo "fish lost or miscounted"; status=1; }
[ "$rank_bad" = 0 ] && [ "$fish_bad" = 0 ] || { echo "requests refused"; status=1; }
exit $status
