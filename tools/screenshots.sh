#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Takes the README's screenshots: each program on a private Xvfb server
# against the simulated adapter, driven with xdotool as a user would (port
# path into the port box, "Open COM", capture, plot). Writes docs/<program>.png.
#
# usage: tools/screenshots.sh [build folder]   (default: build)
# Needs Xvfb, xdotool and ImageMagick's import.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
readonly screen_width=1280 screen_height=1024 twips_per_pixel=15

cmake -S . -B "$build" -G Ninja >/dev/null
cmake --build "$build" --target quillet vanterm adapter-sim >/dev/null

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

mkfifo "$work/display"
Xvfb -displayfd 3 -screen 0 "${screen_width}x${screen_height}x24" -nolisten tcp 3>"$work/display" 2>/dev/null &
pids+=($!)
read -r -t 10 display_number <"$work/display"
export DISPLAY=":$display_number"
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=xcb

# The simulated adapter prints the path to type into the port box first.
exec {sim_out}< <(exec "./$build/simulator/adapter-sim")
pids+=($!)
read -r -t 10 port_path <&"$sim_out"

window=""
origin_x=0 origin_y=0

# Starts a program and waits for its window named caption.
start_program() {
  local binary=$1 caption=$2
  "$binary" >"$work/program.log" 2>&1 &
  program_pid=$!
  pids+=("$program_pid")
  for ((i = 0; i < 200; ++i)); do
    window=$(xdotool search --onlyvisible --name "^${caption}\$" 2>/dev/null | head -n 1) || true
    [[ -n $window ]] && break
    sleep 0.05
  done
  [[ -n $window ]] || { echo "no window $caption" >&2; exit 1; }
  eval "$(xdotool getwindowgeometry --shell "$window")"
  origin_x=$X origin_y=$Y
}

# Ends the program started last, so its port is free for the next one.
stop_program() {
  kill "$program_pid" 2>/dev/null || true
  wait "$program_pid" 2>/dev/null || true
}

# Clicks the middle of a control placed at left, top, width, height twips.
click_control() {
  local left=$1 top=$2 width=$3 height=$4 times=${5:-1}
  local x=$((origin_x + (left + width / 2) / twips_per_pixel))
  local y=$((origin_y + (top + height / 2) / twips_per_pixel))
  xdotool mousemove "$x" "$y"
  for ((n = 0; n < times; ++n)); do
    xdotool click 1
  done
  sleep 0.2 # a capture holds the window for about 80 ms
}

# Clicks the right arrow of a horizontal bar placed in twips.
click_bar_right_arrow() {
  local left=$1 top=$2 width=$3 height=$4 times=$5
  click_control $((left + width - height / 2)) "$top" 0 "$height" "$times"
}

type_into() {
  click_control "$@"
  xdotool key ctrl+a
  xdotool type --delay 5 "$text"
}

quillet() {
  start_program "./$build/analyser/quillet" Quillet
  text=$port_path type_into 600 6600 255 360           # Text1, the port box
  click_control 510 6150 1215 345                      # "Open COM"
  click_bar_right_arrow 3900 5550 1365 315 15          # delay factor 16
  click_bar_right_arrow 2700 6210 975 255 9            # trace 1 blue
  click_bar_right_arrow 2700 6570 975 255 12           # trace 2 red
  text="PB4" type_into 0 1500 900 735                  # note box of plot 1
  text="PB3" type_into 0 4200 915 765                  # note box of plot 2
  click_control 4110 6270 855 315                      # "L_Pb4_1"
  click_control 4200 6750 765 315                      # "Plot 1"
  click_control 6000 6300 1515 315                     # "LG-An Pb3 u.Pb4 "
  click_control 5100 6750 765 315                      # "Plot 2"
  click_control 150 2400 615 315                       # "Skala" of plot 1
  click_control 150 5100 615 315                       # "Skala" of plot 2
  xdotool mousemove $((origin_x + 640)) $((origin_y + 505))
  sleep 0.3
  import -window "$window" docs/quillet.png
  echo "docs/quillet.png"
}

vanterm() {
  start_program "./$build/scope/vanterm" Vanterm
  text=$port_path type_into 480 6120 255 360           # Text1, the port box
  click_control 300 5520 1215 495                      # "Open COM"
  click_bar_right_arrow 3600 4950 1215 315 4           # divider index 5, "32"
  click_bar_right_arrow 2550 5700 975 255 12           # ADC2 red
  click_bar_right_arrow 2550 6120 975 255 9            # ADC3 blue
  click_control 2760 6720 255 255                      # line width "2" (Frame1 at 1920, 6480)
  click_control 5520 5520 1335 375                     # "ADC 2 und 3 "
  click_control 5550 6000 1335 495                     # "Oszillogramme          darstellen"
  click_control 750 4320 615 255                       # "Skala" inside the plot (150, 0)
  xdotool mousemove $((origin_x + 606)) $((origin_y + 472))
  sleep 0.3
  import -window "$window" docs/vanterm.png
  echo "docs/vanterm.png"
}

quillet
stop_program
vanterm
