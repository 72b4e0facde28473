#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the benchmarks (if needed), runs every one of them and prints one
# table: figure, measured value, target, verdict. Headless (offscreen); with
# Xvfb installed, start-up and drawing are measured on a real X server too.
#
# usage: bench/run_all.sh [--no-xvfb] [--quick]
#   BUILD_DIR   build folder (default: build-bench beside this folder)
#   --quick     fewer runs, for trying the script; the figures are noisier
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
source_dir="$(dirname "$here")"
build_dir="${BUILD_DIR:-$source_dir/build-bench}"
use_xvfb=1
quick=0
for argument in "$@"; do
  case "$argument" in
    --no-xvfb) use_xvfb=0 ;;
    --quick) quick=1 ;;
    *) echo "usage: $0 [--no-xvfb] [--quick]" >&2; exit 2 ;;
  esac
done

startup_runs=21 capture_runs=25 timeout_runs=15 silent_runs=200 drawing_runs=300
if [[ $quick == 1 ]]; then
  startup_runs=5 capture_runs=5 timeout_runs=5 silent_runs=50 drawing_runs=50
fi

benches=(bench_startup bench_silent_capture bench_drawing bench_read_timeout bench_capture_round_trip adapter-sim)
if [[ ! -f "$build_dir/build.ninja" ]]; then
  cmake -S "$source_dir" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF >/dev/null
fi
ninja -C "$build_dir" "${benches[@]}" >/dev/null

work="$(mktemp -d)"
xvfb_pid=""
cleanup() {
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime"
bin="$build_dir/bench"
figures="$work/figures.tsv"
: >"$figures"

# Each bench of the programs prints "figure<TAB>name<TAB>value<TAB>target<TAB>verdict".
run_figures() { # label command...
  local label="$1"
  shift
  echo "== $label: $*" >&2
  "$@" | tee /dev/stderr | grep '^figure' | cut -f2- | sed "s/^/[$label] /" >>"$figures" || {
    printf '[%s] %s\tfailed\t-\tMISSED\n' "$label" "$1" >>"$figures"
  }
}

# The serial time-out bench prints its median's deviation from 300 ms.
run_read_timeout() {
  echo "== serial: $bin/bench_read_timeout $timeout_runs" >&2
  local output deviation
  output="$("$bin/bench_read_timeout" "$timeout_runs")"
  echo "$output" >&2
  deviation="$(sed -n 's/^deviation of median from 300 ms: \([-+0-9.]*\) ms$/\1/p' <<<"$output")"
  awk -v d="$deviation" 'BEGIN {
    a = d < 0 ? -d : d
    printf "[serial] READBYTE time-out precision (deviation of median from 300 ms)\t%+.3f ms\twithin 5 ms\t%s\n",
           d, (d != "" && a <= 5) ? "met" : "MISSED" }' >>"$figures"
}

# The round-trip bench prints one row per capture: ... measured floor ratio
# overhead over-pty lost. A pty takes the three request bytes at once, so the
# line floor (which counts them) is 3.1 ms above what a pty can reach: the
# overhead that counts is the one over the pty's floor; both must be < 2 ms.
run_capture_round_trip() {
  echo "== capture: $bin/bench_capture_round_trip $capture_runs" >&2
  local output
  output="$("$bin/bench_capture_round_trip" "$capture_runs" "$build_dir/simulator/adapter-sim")"
  echo "$output" >&2
  awk '$(NF-5) ~ /ms$/ && $(NF-6) ~ /^[0-9]+$/ {
    name = $1; for (i = 2; i <= NF - 7; ++i) name = name " " $i
    overhead = $(NF-2) + 0; pty = $(NF-1) + 0; lost = $NF + 0
    printf "[capture] round trip %s: overhead over the floor of a pty\t%.2f ms (measured %s; floor with the request bytes on the wire %s, %+.2f ms; %d lost)\t< 2 ms\t%s\n",
           name, pty, $(NF-5), $(NF-4), overhead, lost, (pty < 2 && overhead < 2 && lost == 0) ? "met" : "MISSED"
  }' <<<"$output" >>"$figures"
}

run_all_on() { # platform label
  run_figures "start-up, $2" "$bin/bench_startup" "$startup_runs"
  run_figures "drawing, $2" "$bin/bench_drawing" "$drawing_runs"
}

export QT_QPA_PLATFORM=offscreen
"$bin/bench_startup" census >&2
run_all_on offscreen offscreen
run_figures "silent adapter" "$bin/bench_silent_capture" "$silent_runs"
run_read_timeout
run_capture_round_trip

if [[ $use_xvfb == 1 ]] && command -v Xvfb >/dev/null; then
  mkfifo "$work/display"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
  xvfb_pid=$!
  read -r display_number <"$work/display"
  DISPLAY=":$display_number" QT_QPA_PLATFORM=xcb run_all_on xcb "Xvfb"
fi

echo
echo "benchmarks, $(date -u +%Y-%m-%d), $(nproc) cores; medians"
awk -F'\t' '
  { name[NR] = $1; value[NR] = $2; target[NR] = $3; verdict[NR] = $4
    if (length($1) > w1) w1 = length($1); if (length($2) > w2) w2 = length($2); if (length($3) > w3) w3 = length($3) }
  END {
    printf "%-*s  %-*s  %-*s  %s\n", w1, "figure", w2, "measured", w3, "target", "verdict"
    for (i = 1; i <= NR; ++i) printf "%-*s  %-*s  %-*s  %s\n", w1, name[i], w2, value[i], w3, target[i], verdict[i]
    for (i = 1; i <= NR; ++i) missed += verdict[i] != "met"
    printf "%d figures, %d met, %d missed\n", NR, NR - missed, missed
  }' "$figures"
