#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Starts a program on a private Xvfb server with no window manager and checks
# its window as a user would meet it: mapped, centred on the screen, with the
# given client size; closed through WM_DELETE_WINDOW, it must end with status 0.
#
# usage: xvfb_smoke.sh PROGRAM WIDTHxHEIGHT CAPTION CLOSE_HELPER [WINDOW_CHECK]
#   CLOSE_HELPER is the x11-close-window tool built with the tests.
#   WINDOW_CHECK, when given, is run with the window id (and DISPLAY set) on
#   the live window before it is closed; its failure fails the test.
# Exits 77 (skipped) when Xvfb, xdotool or xwininfo is missing.
set -uo pipefail

program=$1
expected_size=$2
caption=$3
close_helper=$4
window_check=${5:-}
readonly screen_width=1280 screen_height=1024
readonly poll_seconds=0.05 map_timeout_polls=200 exit_timeout_polls=200

for tool in Xvfb xdotool xwininfo; do
  # A developer without Xvfb skips; CI installs it, so there a gap is a failure.
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; [[ -n ${CI:-} ]] && exit 1; exit 77; }
done

work=$(mktemp -d)
xvfb_pid=""
program_pid=""
cleanup() {
  [[ -n $program_pid ]] && kill "$program_pid" 2>/dev/null
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

# -displayfd lets the server pick a free display and tell us its number.
mkfifo "$work/display"
Xvfb -displayfd 3 -screen 0 "${screen_width}x${screen_height}x24" -nolisten tcp \
  3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
read -r -t 10 display_number <"$work/display" || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$display_number"

mkdir -m 700 "$work/runtime"
XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=xcb "$program" >"$work/program.log" 2>&1 &
program_pid=$!

# Qt also maps a hidden 1x1 helper window: only visible ones count.
window=""
for ((i = 0; i < map_timeout_polls; ++i)); do
  window=$(xdotool search --onlyvisible --name "^${caption}\$" 2>/dev/null | head -n 1)
  [[ -n $window ]] && break
  kill -0 "$program_pid" 2>/dev/null || fail "$program ended before showing a window: $(cat "$work/program.log")"
  sleep "$poll_seconds"
done
[[ -n $window ]] || fail "no visible window named $caption"

info=$(xwininfo -id "$window")
field() { sed -n "s/^ *$1: *//p" <<<"$info"; }
x=$(field "Absolute upper-left X")
y=$(field "Absolute upper-left Y")
width=$(field "Width")
height=$(field "Height")
echo "window $window: ${width}x${height} at $x,$y on ${screen_width}x${screen_height}"

[[ "${width}x${height}" == "$expected_size" ]] || fail "client size ${width}x${height}, expected $expected_size"
centre_x=$(((screen_width - width) / 2))
centre_y=$(((screen_height - height) / 2))
(( x >= centre_x - 1 && x <= centre_x + 1 && y >= centre_y - 1 && y <= centre_y + 1 )) ||
  fail "window at $x,$y, not centred at $centre_x,$centre_y"

if [[ -n $window_check ]]; then
  "$window_check" "$window" || fail "$window_check failed on the live window"
fi

"$close_helper" "$window" || fail "could not send WM_DELETE_WINDOW"
for ((i = 0; i < exit_timeout_polls; ++i)); do
  kill -0 "$program_pid" 2>/dev/null || break
  sleep "$poll_seconds"
done
kill -0 "$program_pid" 2>/dev/null && fail "$program still running after WM_DELETE_WINDOW"
wait "$program_pid"
status=$?
program_pid=""
[[ $status -eq 0 ]] || fail "$program ended with status $status: $(cat "$work/program.log")"
echo "PASS: $caption mapped centred at ${width}x${height} and closed with status 0"
