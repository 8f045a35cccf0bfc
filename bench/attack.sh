#!/usr/bin/env bash
# Attacks on the maker's server over loopback, with a normal client's latency during each (see
# bench/attack.py); about three minutes, never longer than ten. Not run by CI.
#   bench/attack.sh [BUILD_DIR, default build/dev] [SECONDS per phase, default 8]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/dev}
cmake --build "$build" -j2 --target vexlune-server >/dev/null
exec timeout 600 python3 bench/attack.py "$build/server/vexlune-server" "${2:-8}"
