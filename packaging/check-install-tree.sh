#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs a build into a temporary prefix and checks what a user gets: the
# programs, desktop entries, icons and the simulated adapter's manual page,
# and that the installed programs start headless and can be stopped.
# usage: check-install-tree.sh CMAKE BUILD_DIR
set -euo pipefail
cmake=$1
build=$2
source "$(dirname "$0")/tree-checks.sh"

work=$(mktemp -d "${TMPDIR:-/tmp}/install-tree.XXXXXX")
running=()
cleanup() {
  local pid
  for pid in "${running[@]}"; do kill -KILL "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
prefix=$work/prefix

wait_stopped() {
  local pid=$1 name=$2
  for _ in {1..100}; do
    kill -0 "$pid" 2>/dev/null || return 0
    sleep 0.1
  done
  fail "installed $name still runs 10 s after SIGTERM"
}

# Under the offscreen platform there is no window manager to close a window,
# so the program is ended by SIGTERM: Qt's default ending (status 143) counts
# as a clean stop, a crash or an early exit does not.
check_starts_headless() {
  local name=$1 log=$work/$1.log pid status=0
  mkdir -p -m 0700 "$work/runtime"
  QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$work/runtime "$prefix/bin/$name" </dev/null >"$log" 2>&1 &
  pid=$!
  running+=("$pid")
  for _ in {1..10}; do
    sleep 0.1
    kill -0 "$pid" 2>/dev/null || break
  done
  if ! kill -0 "$pid" 2>/dev/null; then
    wait "$pid" || status=$?
    cat "$log" >&2
    fail "installed $name ended by itself within a second (status $status)"
  fi
  kill -TERM "$pid"
  wait_stopped "$pid" "$name"
  wait "$pid" || status=$?
  [[ $status == 0 || $status == 143 ]] || { cat "$log" >&2; fail "installed $name ended with status $status on SIGTERM"; }
  echo "ok: installed $name ran headless for a second and stopped on SIGTERM (status $status)"
}

# The simulated adapter prints its pty path first and ends cleanly on SIGTERM.
check_simulator_serves() {
  local port="" status=0 pid
  coproc SIM { exec "$prefix/bin/adapter-sim" 2>"$work/adapter-sim.log"; }
  pid=$SIM_PID
  running+=("$pid")
  read -r -t 10 port <&"${SIM[0]}" || { cat "$work/adapter-sim.log" >&2; fail "installed adapter-sim printed no port path"; }
  [[ $port == /dev/pts/* && -c $port ]] || fail "installed adapter-sim's first line \"$port\" is not a pseudo-terminal"
  kill -TERM "$pid"
  wait_stopped "$pid" adapter-sim
  wait "$pid" || status=$?
  [[ $status == 0 ]] || { cat "$work/adapter-sim.log" >&2; fail "installed adapter-sim ended with status $status on SIGTERM"; }
  echo "ok: installed adapter-sim served on $port and ended cleanly on SIGTERM"
}

"$cmake" --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 || { cat "$work/install.log" >&2; fail "cmake --install failed"; }
check_tree "$prefix"
echo "ok: programs, desktop entries, icons and manual page installed under the prefix"
for name in "${window_programs[@]}"; do check_starts_headless "$name"; done
check_simulator_serves
