#!/usr/bin/env bash
# Installs every Debian package the game, the server, the tests and the
# benchmarks need. Safe to run again: apt skips what is already there.
set -euo pipefail
PACKAGES=(
  build-essential cmake ninja-build pkg-config git
  libsdl2-dev libepoxy-dev libbullet-dev nlohmann-json3-dev libpugixml-dev
  libcurl4-openssl-dev libcpp-httplib-dev libsqlite3-dev sqlite3 libglm-dev libstb-dev
  libpng-dev libjpeg62-turbo-dev
  libgtest-dev libgmock-dev libbenchmark-dev libboost1.81-dev libssl-dev libpq-dev postgresql-15 haproxy libhiredis-dev redis-server
  xvfb xauth libgl1-mesa-dri libegl-mesa0 fonts-dejavu-core wrk curl bc
)
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all packages present"
  exit 0
fi
echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
