#!/usr/bin/env bash
# Builds quillet (or vanterm) and the simulated adapter, starts the adapter on
# a pseudo-terminal and the program beside it. The adapter's pty path is
# printed: type it into the port box beside "COM" and press "Open COM".
#   tools/try.sh [quillet|vanterm]
set -euo pipefail
cd "$(dirname "$0")/.."
program=${1:-quillet}
case "$program" in
  quillet) binary=build/analyser/quillet ;;
  vanterm) binary=build/scope/vanterm ;;
  *) echo "usage: tools/try.sh [quillet|vanterm]" >&2; exit 2 ;;
esac

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target "$program" adapter-sim

coproc SIM { exec ./build/simulator/adapter-sim; }
trap 'kill "$SIM_PID" 2>/dev/null || true' EXIT
read -r port <&"${SIM[0]}"
echo "Simulated adapter on $port"
echo "Type $port into the box beside \"COM\", press \"Open COM\", then a capture button."
"./$binary"
