#!/usr/bin/env bash
# A whole deployment on loopback, as the current user: PostgreSQL (a fresh
# initdb in a temporary folder), Redis (rankings and rate limits, nothing
# kept on disk), three game servers sharing both, and HAProxy in front
# (plain HTTP and TLS with a self-signed certificate made here).
#
#   scripts/cluster.sh up       start it all (prints the addresses)
#   scripts/cluster.sh down     stop it all and delete the folder
#   scripts/cluster.sh load     fish submissions: one server alone, then all
#                               three through HAProxy, on the same PostgreSQL;
#                               PIN=1 holds each server to 2 cores of its own
#                               (taskset) and PostgreSQL, Redis, HAProxy and
#                               the load generator to others
#   scripts/cluster.sh chaos    fish streaming through HAProxy while one
#                               server is killed (-9), PostgreSQL restarts and
#                               Redis is killed (-9) and started again empty;
#                               every acknowledged fish must be stored, and
#                               the rankings right again within 5 s of Redis
#
# Env: CLUSTER_DIR (/tmp/reedwater-cluster), BUILD_DIR (build), BASE_PORT
# (18100: HAProxy HTTP BASE, TLS BASE+1, servers BASE+11.., admin BASE+21..,
# PostgreSQL BASE+31, Redis BASE+32; keep it below the ephemeral ports of
# /proc/sys/net/ipv4/ip_local_port_range), SECONDS_EACH (15), PLAYERS (5000),
# REDIS (1; 0: the servers keep rankings in their own memory), CONNECTIONS
# (per server under load, 16), SERVER_ARGS (more flags for every server,
# after the script's own, so they win).
# PostgreSQL refuses to run as root: under root it runs as "postgres".
set -euo pipefail
cd "$(dirname "$0")/.."
dir="${CLUSTER_DIR:-/tmp/reedwater-cluster}"
build="${BUILD_DIR:-build}"
base="${BASE_PORT:-18100}"
secs="${SECONDS_EACH:-15}"
players="${PLAYERS:-5000}"
conns="${CONNECTIONS:-16}"
read -r -a server_args <<<"${SERVER_ARGS:-}"
http=$base; https=$((base + 1)); pgport=$((base + 31)); redisport=$((base + 32))
redis="${REDIS:-1}"
server="$build/reedwater-server"
pgbin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)
db="postgresql://rw@127.0.0.1:$pgport/reedwater"
content=content
[ -f content/catalogue.json ] || content=tests/server/fixture

as_pg() {  # runs a PostgreSQL tool as a user it accepts
  if [ "$(id -u)" = 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}
port_of() { echo $((base + 10 + $1)); }
admin_of() { echo $((base + 20 + $1)); }
wait_http() {  # url tries
  for _ in $(seq "${2:-100}"); do curl -fsS -o /dev/null "$1" 2>/dev/null && return 0; sleep 0.1; done
  return 1
}
load() { cut -d' ' -f1-3 /proc/loadavg; }
# With PIN=1: server n on cores 2n-2 and 2n-1, PostgreSQL on 6-9, Redis and
# HAProxy on 10, the load generator on 11-14 (the machine needs 15).
pin() {  # cores: the command prefix that holds a program to them, if asked
  [ -z "${PIN:-}" ] || echo "taskset -c $1"
}

start_redis() {
  $(pin 10) redis-server --port "$redisport" --bind 127.0.0.1 --dir "$dir/redis" --save '' --appendonly no \
    --logfile "$dir/redis/redis.log" --daemonize no >/dev/null 2>&1 &
  echo $! >"$dir/redis.pid"
  for _ in $(seq 100); do [ "$(redis-cli -p "$redisport" ping 2>/dev/null)" = PONG ] && return 0; sleep 0.05; done
  echo "redis did not start (see $dir/redis/redis.log)"; exit 1
}

# Every server answers from Redis (each first makes sure it holds the store).
wait_redis_in_use() {
  for n in 1 2 3; do
    for _ in $(seq 100); do
      curl -fsS "http://127.0.0.1:$(admin_of "$n")/metrics" 2>/dev/null | grep -q '^reedwater_redis_in_use 1' && break
      sleep 0.05
    done
  done
}

start_server() {  # n
  local n=$1 cores
  cores=$(pin "$(( (n - 1) * 2 )),$(( (n - 1) * 2 + 1 ))")
  local shared=""
  [ "$redis" = 1 ] && shared="redis://127.0.0.1:$redisport"
  REEDWATER_DB="$db" REEDWATER_REDIS="$shared" $cores "$server" --port "$(port_of "$n")" --admin-port "$(admin_of "$n")" \
    --content "$content" --trusted-proxy 127.0.0.1 --rate-limit 0 \
    --tournament-minutes 600 --tournament-rule 0 --tournament-max-participants 1000000 "${server_args[@]}" \
    >"$dir/server$n.out" 2>"$dir/server$n.log" &
  echo $! >"$dir/server$n.pid"
  wait_http "http://127.0.0.1:$(admin_of "$n")/healthz" || { cat "$dir/server$n.log"; echo "server $n did not start"; exit 1; }
}

up() {
  [ -x "$server" ] || { echo "build the server first (scripts/build.sh $build)"; exit 1; }
  [ -n "$pgbin" ] || { echo "PostgreSQL is needed (scripts/install-deps.sh)"; exit 1; }
  command -v haproxy >/dev/null || { echo "haproxy is needed (scripts/install-deps.sh)"; exit 1; }
  [ ! -e "$dir" ] || { echo "$dir exists: scripts/cluster.sh down first"; exit 1; }
  mkdir -p "$dir/pg"
  [ "$(id -u)" = 0 ] && chown postgres "$dir/pg"
  as_pg "$pgbin/initdb" -D "$dir/pg/data" -A trust -U rw -E UTF8 --no-sync >"$dir/initdb.log" 2>&1
  # shellcheck disable=SC2046
  as_pg $(pin 6-9) "$pgbin/pg_ctl" -D "$dir/pg/data" -l "$dir/pg/server.log" -w -o \
    "-p $pgport -k $dir/pg -c listen_addresses=127.0.0.1" start >/dev/null
  as_pg "$pgbin/createdb" -h 127.0.0.1 -p "$pgport" -U rw reedwater
  if [ "$redis" = 1 ]; then
    command -v redis-server >/dev/null || { echo "redis-server is needed (scripts/install-deps.sh)"; exit 1; }
    mkdir -p "$dir/redis"; start_redis
  fi
  # The first server makes the schema; the others find it.
  for n in 1 2 3; do start_server $n; done
  [ "$redis" = 1 ] && wait_redis_in_use
  openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=localhost \
    -keyout "$dir/key.pem" -out "$dir/cert.pem" >/dev/null 2>&1
  cat "$dir/cert.pem" "$dir/key.pem" >"$dir/haproxy.pem"
  sed -e "s|bind :443 ssl crt /etc/haproxy/reedwater.pem|bind 127.0.0.1:$https ssl crt $dir/haproxy.pem|" \
      -e "s|bind 127.0.0.1:80|bind 127.0.0.1:$http|" \
      -e "s|log stdout format raw local0|log stdout format raw local0 err|" \
      -e "s|maxconn 20000|maxconn 2000|" \
      -e "s|127.0.0.1:8101 check port 9101|127.0.0.1:$(port_of 1) check port $(admin_of 1)|" \
      -e "s|127.0.0.1:8102 check port 9102|127.0.0.1:$(port_of 2) check port $(admin_of 2)|" \
      -e "s|127.0.0.1:8103 check port 9103|127.0.0.1:$(port_of 3) check port $(admin_of 3)|" \
      deploy/haproxy.cfg >"$dir/haproxy.cfg"
  $(pin 10) haproxy -f "$dir/haproxy.cfg" -D -p "$dir/haproxy.pid" >"$dir/haproxy.log" 2>&1 ||
    { cat "$dir/haproxy.log"; echo "haproxy did not start"; exit 1; }
  # Up once HAProxy has seen every server healthy: a 404 from a server
  # (HAProxy itself answers 503 until then).
  for _ in $(seq 100); do
    healthy=0
    for _ in 1 2 3; do
      [ "$(curl -s -o /dev/null -w '%{http_code}' "http://127.0.0.1:$http/none")" = 404 ] && healthy=$((healthy + 1))
    done
    [ "$healthy" = 3 ] && break
    sleep 0.1
  done
  echo "cluster up in $dir: http://127.0.0.1:$http https://127.0.0.1:$https (self-signed), servers on" \
       "$(port_of 1) $(port_of 2) $(port_of 3), admin $(admin_of 1) $(admin_of 2) $(admin_of 3), $db" \
       "$([ "$redis" = 1 ] && echo ", redis://127.0.0.1:$redisport")"
}

down() {
  [ -d "$dir" ] || return 0
  [ -f "$dir/haproxy.pid" ] && kill "$(cat "$dir/haproxy.pid")" 2>/dev/null || true
  for n in 1 2 3; do [ -f "$dir/server$n.pid" ] && kill "$(cat "$dir/server$n.pid")" 2>/dev/null || true; done
  [ -f "$dir/redis.pid" ] && kill "$(cat "$dir/redis.pid")" 2>/dev/null || true
  [ -d "$dir/pg/data" ] && as_pg "$pgbin/pg_ctl" -D "$dir/pg/data" -m fast -w stop >/dev/null 2>&1 || true
  sleep 0.2
  rm -rf "$dir"
  echo "cluster down"
}

# The fish count tournament 1's standings give player $2 on server $1.
standing_of() {
  local id token
  read -r id token < <(grep "^$2 " "$dir/tokens.txt")
  curl -fsS -d "QUERY=GET_TOURNAMENT_STARTED&PLAYER_ID=$id&TOURNAMENT_ID=1&TOKEN=$token" \
    "http://127.0.0.1:$(port_of "$1")/Reedwater/connector43.php" 2>/dev/null |
    sed -n 's|.*"PLAYER_TARGET_VALUE":"\([0-9]*\)".*|\1|p'
}
stored_of() { as_pg "$pgbin/psql" -h 127.0.0.1 -p "$pgport" -U rw -tA reedwater -c \
  "SELECT fish_count FROM participant WHERE tournament_id = 1 AND player_id = $1"; }
ms_now() { date +%s%3N; }

# Redis killed (-9) while fish stream, a probe player's fish sent to server
# 1 meanwhile, Redis started again empty: servers 2 and 3 (which never saw
# those fish) must show them within 5 s of Redis's return, i.e. the rebuild
# from PostgreSQL happened. Prints the probe's acknowledged fish.
redis_chaos() {
  local probe id token acked=0 back t
  probe=$(tail -1 "$dir/tokens.txt" | cut -d' ' -f1)
  read -r id token < <(tail -1 "$dir/tokens.txt")
  kill -9 "$(cat "$dir/redis.pid")"; echo "killed Redis (-9)" >&2
  for _ in $(seq 10); do
    [ "$(curl -fsS -d "QUERY=ADD_TOURNAMENT_FISH&PLAYER_ID=$id&TOURNAMENT_ID=1&FISH_WEIGHT=0.50&FISH_ID=0&TOKEN=$token" \
      "http://127.0.0.1:$(port_of 1)/Reedwater/connector43.php" 2>/dev/null)" = 1 ] && acked=$((acked + 1))
    sleep 0.05
  done
  sleep 1
  start_redis; back=$(ms_now); echo "Redis back (empty)" >&2
  local want; want=$(stored_of "$probe")
  for _ in $(seq 150); do
    [ "$(standing_of 2 "$probe")" = "$want" ] && [ "$(standing_of 3 "$probe")" = "$want" ] && break
    sleep 0.05
  done
  t=$(( $(ms_now) - back ))
  if [ "$(standing_of 2 "$probe")" = "$want" ] && [ "$(standing_of 3 "$probe")" = "$want" ]; then
    echo "rankings right again ${t} ms after Redis returned (probe: $want fish)" >&2
  else
    echo "rankings still wrong ${t} ms after Redis returned: servers 2 and 3 show" \
         "$(standing_of 2 "$probe")/$(standing_of 3 "$probe") for the probe, PostgreSQL $want" >&2
    echo "FAIL"; return
  fi
  [ "$t" -le 5000 ] || { echo "FAIL"; return; }
  echo "$acked"
}

# What server $1 answers player $2 about rankings: tournament 1's top three
# and the player's place and count, and the top list of fish caught.
rankings_of() {
  local id token url
  read -r id token < <(grep "^$2 " "$dir/tokens.txt")
  url="http://127.0.0.1:$(port_of "$1")/Reedwater/connector43.php"
  curl -fsS -d "QUERY=GET_TOURNAMENT_STARTED&PLAYER_ID=$id&TOURNAMENT_ID=1&TOKEN=$token" "$url" 2>/dev/null |
    grep -o '"[1-3]_PLAYER_[NV][A-Z]*":"[^"]*"\|"PLAYER_POSITION_COUNT":[0-9]*\|"PLAYER_TARGET_VALUE":"[^"]*"' | tr '\n' ' '
  curl -fsS -d "QUERY=GET_FISHES_RANKING&PLAYER_ID=$id&TOKEN=$token" "$url" 2>/dev/null | md5sum
}

stored_fish() { as_pg "$pgbin/psql" -h 127.0.0.1 -p "$pgport" -U rw -tA reedwater -c "SELECT COUNT(*) FROM tournament_fish"; }

seed() {  # players
  [ -f "$dir/tokens.txt" ] && return 0
  "$server" --db "$db" --content "$content" --seed-players "$1" --seed-tokens "$dir/tokens.txt" >/dev/null 2>&1
  curl -fsS -o /dev/null "http://127.0.0.1:$http/none" 2>/dev/null || true
  # Every seeded player joins the running tournament once; wrk runs for its
  # whole duration even when all have joined, so it is stopped once the
  # database holds every entry.
  wrk -t1 -c8 -d300s -s scripts/load_server.lua "http://127.0.0.1:$http" -- join "$dir/tokens.txt" "$1" \
    >"$dir/join.out" &
  local joiner=$! entries=0
  for _ in $(seq 600); do
    entries=$(as_pg "$pgbin/psql" -h 127.0.0.1 -p "$pgport" -U rw -tA reedwater -c \
      "SELECT COUNT(*) FROM participant WHERE tournament_id = 1" 2>/dev/null || echo 0)
    [ "$entries" = "$1" ] && break
    sleep 0.5
  done
  kill "$joiner" 2>/dev/null || true
  wait "$joiner" 2>/dev/null || true
  [ "$entries" = "$1" ] || { echo "not every player could join ($entries of $1)"; exit 1; }
}

fish() {  # url seconds connections -> prints "rate ok p99"
  $(pin 11-14) wrk -t4 -c"$3" -d"$2"s --timeout 5s -s scripts/load_server.lua "$1" -- fish "$dir/tokens.txt" "$players" >"$dir/wrk.out"
  echo "$(sed -n 's|^Requests/sec: *||p' "$dir/wrk.out") $(sed -n 's|^OK ||p' "$dir/wrk.out") $(sed -n 's|^P99_US ||p' "$dir/wrk.out")"
}

cmd="${1:-}"
case "$cmd" in
  up) up ;;
  down) down ;;
  load)
    seed "$players"
    # The same load per server: one server alone (straight, no balancer),
    # then three through HAProxy with three times the connections; and, to
    # tell the servers' own limit from the database's, one server alone
    # with those three times the connections.
    read -r one ok1 p1 <<<"$(fish "http://127.0.0.1:$(port_of 1)" "$secs" "$conns")"
    load1=$(load)
    read -r three ok3 p3 <<<"$(fish "http://127.0.0.1:$http" "$secs" $((3 * conns)))"
    load3=$(load)
    read -r crowd okc pc <<<"$(fish "http://127.0.0.1:$(port_of 1)" "$secs" $((3 * conns)))"
    echo "fish submissions, ${PIN:+each server on 2 cores, }$conns connections per server, ${secs}s each:"
    echo "  one server:                $one/s, p99 $p1 us (load average $load1)"
    echo "  three servers via HAProxy: $three/s, p99 $p3 us (load average $load3)"
    echo "  one server, $((3 * conns)) connections: $crowd/s, p99 $pc us (load average $(load))"
    echo "  three / one: $(awk -v a="$three" -v b="$one" 'BEGIN { printf "%.2f", a / b }')x"
    ;;
  chaos)
    seed "$players"
    before=$(stored_fish)
    # The last player is kept out of the stream: the Redis run's probe.
    wrk -t4 -c24 -d"$secs"s --timeout 5s -s scripts/load_server.lua "http://127.0.0.1:$http" -- \
      fish "$dir/tokens.txt" "$((players - 1))" >"$dir/chaos.out" &
    w=$!
    sleep $((secs / 4))
    kill -9 "$(cat "$dir/server2.pid")"; echo "killed server 2 (-9)"
    sleep $((secs / 4))
    start_server 2; echo "server 2 back"
    as_pg "$pgbin/pg_ctl" -D "$dir/pg/data" -m fast -w restart >/dev/null; echo "PostgreSQL restarted"
    probe_ok=0
    if [ "$redis" = 1 ]; then
      sleep 1
      probe_ok=$(redis_chaos)
      [ "$probe_ok" != FAIL ] || { wait $w; exit 1; }
    fi
    wait $w
    ok=$(sed -n 's|^OK ||p' "$dir/chaos.out"); bad=$(sed -n 's|^BAD ||p' "$dir/chaos.out")
    ok=$((ok + probe_ok))
    if [ "$redis" = 1 ]; then
      # After the burst, every server gives the same answers.
      ended=$(ms_now); someone=$(sed -n 2p "$dir/tokens.txt" | cut -d' ' -f1)
      for _ in $(seq 100); do
        r1=$(rankings_of 1 "$someone"); r2=$(rankings_of 2 "$someone"); r3=$(rankings_of 3 "$someone")
        [ "$r1" = "$r2" ] && [ "$r2" = "$r3" ] && break
        sleep 0.05
      done
      [ "$r1" = "$r2" ] && [ "$r2" = "$r3" ] ||
        { echo "servers still disagree on the rankings: $r1 / $r2 / $r3"; exit 1; }
      echo "the three servers answer the same rankings $(( $(ms_now) - ended )) ms after the stream ended"
    fi
    stored=$(( $(stored_fish) - before ))
    echo "acknowledged $ok, refused $bad (in flight or while PostgreSQL was away), stored $stored"
    [ "$stored" -ge "$ok" ] || { echo "LOST $((ok - stored)) acknowledged fish"; exit 1; }
    echo "nothing acknowledged was lost"
    ;;
  *) echo "usage: scripts/cluster.sh up|down|load|chaos"; exit 2 ;;
esac
