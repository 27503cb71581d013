#!/usr/bin/env bash
# The career bot over several play days and seeds, each on a new profile
# (the game's own server started beside it, as the game does): every run
# must reach a quest target, buy an item, sell a fish, buy or earn a
# permit, join a tournament and have a fish counted there, and log no
# error; a second run of each seed must print the same bytes.
#   scripts/career.sh [build-dir] (DAYS=5 SEEDS="1 2 3")
set -euo pipefail
cd "$(dirname "$0")/.."
dir="${1:-build}"
days="${DAYS:-5}"
seeds="${SEEDS:-1 2 3}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail=0
for s in $seeds; do
  for run in a b; do
    "./$dir/reedwater-headless" --bot career --days "$days" --seed "$s" --prefs-dir "$work/$s$run" > "$work/$s$run.txt" 2>&1 || {
      echo "seed $s: exit $?"; tail -20 "$work/$s$run.txt"; fail=1; continue; }
  done
  summary="$(grep '^career days=' "$work/${s}a.txt" || true)"
  echo "seed $s: $summary"
  grep '^career bought:' "$work/${s}a.txt" || true
  fig() { echo "$summary" | grep -o " $1=[0-9]*" | cut -d= -f2; }
  [ "$(fig quest_targets)" -ge 1 ] || { echo "  no quest target reached"; fail=1; }
  [ "$(fig items_bought)" -ge 1 ] || { echo "  nothing bought"; fail=1; }
  [ "$(fig sold)" -ge 1 ] || { echo "  no fish sold"; fail=1; }
  [ $(( $(fig permits_bought) + $(fig permits_earned) )) -ge 1 ] || { echo "  no permit bought or earned"; fail=1; }
  [ "$(fig tournaments)" -ge 1 ] || { echo "  no tournament joined"; fail=1; }
  grep -q '^bot tournament: Your position' "$work/${s}a.txt" || { echo "  no fish counted in a tournament"; fail=1; }
  if grep -q '] error: ' "$work/${s}a.txt"; then echo "  errors in the log:"; grep '] error: ' "$work/${s}a.txt" | head -5; fail=1; fi
  cmp -s "$work/${s}a.txt" "$work/${s}b.txt" || { echo "  the same seed printed different output"; fail=1; }
done
exit "$fail"
