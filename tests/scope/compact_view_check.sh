#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Run by xvfb_smoke.sh on vanterm's live window (no window manager, so the
# outer height is the client height): clicking "Oszillogramme" gives the
# compact height of 5915 twips, clicking it again the full 7695 twips, and
# neither click moves the window or changes its width.
#
# usage: compact_view_check.sh WINDOW_ID   (DISPLAY set by the caller)
set -uo pipefail

window=$1
readonly twips_per_pixel=15
readonly compact_height=$(((5915 + twips_per_pixel / 2) / twips_per_pixel)) # 394
readonly full_height=$(((7695 + twips_per_pixel / 2) / twips_per_pixel))    # 513
# The middle of Check1 (150, 4920; 1965 x 495 twips), in window pixels.
readonly toggle_x=$(((150 + 1965 / 2) / twips_per_pixel))
readonly toggle_y=$(((4920 + 495 / 2) / twips_per_pixel))
readonly poll_seconds=0.05 resize_timeout_polls=100

fail() { echo "FAIL: $*"; exit 1; }

# "x y width height" of the window on the screen.
geometry() {
  local info
  info=$(xwininfo -id "$window")
  local field
  for field in "Absolute upper-left X" "Absolute upper-left Y" "Width" "Height"; do
    sed -n "s/^ *$field: *//p" <<<"$info"
  done | tr '\n' ' '
}

read -r start_x start_y start_width start_height <<<"$(geometry)"
echo "at start: ${start_width}x${start_height} at $start_x,$start_y"

click_toggle_and_expect_height() {
  local wanted=$1 x y width height
  xdotool mousemove --window "$window" "$toggle_x" "$toggle_y" click 1
  for ((i = 0; i < resize_timeout_polls; ++i)); do
    read -r x y width height <<<"$(geometry)"
    ((height == wanted)) && break
    sleep "$poll_seconds"
  done
  echo "after click: ${width}x${height} at $x,$y"
  ((height == wanted)) || fail "height $height after clicking the toggle, expected $wanted"
  ((x == start_x && y == start_y && width == start_width)) ||
    fail "the toggle changed more than the height: ${start_width} at $start_x,$start_y before"
}

click_toggle_and_expect_height "$compact_height"
click_toggle_and_expect_height "$full_height"
