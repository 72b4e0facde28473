#!/usr/bin/env bash
# Builds the programs and starts one of them (quillet, or vanterm) against the
# simulated adapter, whose pty path it prints for the port box.
set -euo pipefail
cd "$(dirname "$0")/.."
program=${1:-quillet}
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target "$program" adapter-sim
coproc SIM { exec ./build/simulator/adapter-sim; }
trap 'kill "$SIM_PID" 2>/dev/null || true' EXIT
read -r port <&"${SIM[0]}"
echo "Simulated adapter on $port: type it into the port box next to \"COM\" and press \"Open COM\"."
case "$program" in
  quillet) binary=build/analyser/quillet ;;
  vanterm) binary=build/scope/vanterm ;;
  *) echo "usage: tools/try.sh [quillet|vanterm]" >&2; exit 2 ;;
esac
"./$binary" || true
