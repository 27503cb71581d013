#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a while.
#
#   scripts/fuzz.sh [SECONDS] [TARGET...]     (default 60 s, every target)
#
# Targets run side by side (FUZZ_JOBS at once, default the core count).
# Each keeps its growing corpus in $FUZZ_BUILD_DIR/corpus/TARGET (seeded
# from fuzz/seeds/TARGET and the shipped content) and writes crashing
# inputs to $FUZZ_BUILD_DIR/artifacts/TARGET/. A crashing input is
# replayed with: $FUZZ_BUILD_DIR/fuzz/TARGET FILE
# Exits non-zero when any target found a crash.
#
# Needs clang-14 and libclang-rt-14-dev (Debian); the regular build and
# tests do not.
set -euo pipefail
cd "$(dirname "$0")/.."
secs="${1:-60}"
shift || true
dir="${FUZZ_BUILD_DIR:-build-fuzz}"
jobs="${FUZZ_JOBS:-$(nproc)}"

if ! command -v clang++-14 >/dev/null; then
    echo "fuzz.sh: clang++-14 not found: apt-get install -y clang-14 libclang-rt-14-dev" >&2
    exit 2
fi
cmake -S . -B "$dir" -G Ninja -DRW_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
    -DRW_DESKTOP=OFF -DRW_TESTS=OFF -DRW_BENCH=OFF >/dev/null
ninja -C "$dir" fuzz_all

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    for f in fuzz/fuzz_*.cpp; do targets+=("$(basename "$f" .cpp)"); done
fi

# Shipped content makes good starting points for the readers of content.
seed_content() {
    case "$1" in
        fuzz_catalogue|fuzz_server_catalogue|fuzz_json) cp content/catalogue.json "$2/" ;;
        fuzz_language) cp content/languages/*.xml "$2/" ;;
    esac
}

run_one() {
    local t="$1" corpus="$dir/corpus/$1" art="$dir/artifacts/$1/" log="$dir/logs/$1.log"
    mkdir -p "$corpus" "$art" "$dir/logs"
    [ -d "fuzz/seeds/$t" ] && cp -n fuzz/seeds/"$t"/* "$corpus/" 2>/dev/null || true
    seed_content "$t" "$corpus"
    local dict=()
    [ -f "fuzz/dict/$t.dict" ] && dict=(-dict="fuzz/dict/$t.dict")
    # The profile store tells the player about every damaged file on stderr;
    # at thousands of files a second that is most of the run. Replay an
    # artifact by hand to see its message.
    [ "$t" = fuzz_sqlite_store ] && dict+=(-close_fd_mask=2)
    local rc=0
    "$dir/fuzz/$t" -max_total_time="$secs" -timeout=10 -rss_limit_mb=2048 -max_len=16384 -print_funcs=0 \
        -print_final_stats=1 -artifact_prefix="$art" "${dict[@]}" "$corpus" >"$log" 2>&1 || rc=$?
    local execs cov
    execs=$(grep -a -o 'stat::number_of_executed_units: *[0-9]*' "$log" | tail -1 | grep -o '[0-9]*$' || echo "?")
    cov=$(grep -a -o 'cov: [0-9]*' "$log" | tail -1 | grep -o '[0-9]*' || echo "?")
    if [ "$rc" -eq 0 ]; then
        printf '%-24s ok      %ss  %s runs  cov %s\n' "$t" "$secs" "$execs" "$cov"
    else
        printf '%-24s FAILED  see %s and %s\n' "$t" "$log" "$art"
    fi
    return "$rc"
}

failed=0
pids=()
names=()
for t in "${targets[@]}"; do
    if [ ! -x "$dir/fuzz/$t" ]; then
        echo "fuzz.sh: no target $t" >&2
        failed=1
        continue
    fi
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do sleep 1; done
    run_one "$t" &
    pids+=($!)
    names+=("$t")
done
for i in "${!pids[@]}"; do
    wait "${pids[$i]}" || failed=1
done
exit "$failed"
