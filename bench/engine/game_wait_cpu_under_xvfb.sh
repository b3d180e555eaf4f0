#!/usr/bin/env bash
# CPU used by the real game in a real window while a one-player game waits for the player's
# move (the legal moves' markers pulse), in both themes, against an empty SDL window of the same
# size measured in the same run, in a private Xvfb display at one pixel per point.
#   game_wait_cpu_under_xvfb.sh BUILD_DIR [SECONDS] [ROUNDS]
# With REFERENCE_BUILD=OTHER_BUILD_DIR the game of that build is measured in the same rounds
# (an earlier version, say).
set -euo pipefail
build=${1:?usage: game_wait_cpu_under_xvfb.sh BUILD_DIR [SECONDS] [ROUNDS]}
seconds=${2:-10}
rounds=${3:-3}
game=$build/hosts/desktop/reversi
empty=$build/bench/engine/engine_empty_window
for tool in Xvfb xdotool sqlite3 python3; do
  command -v "$tool" >/dev/null || { echo "needs $tool" >&2; exit 1; }
done
work=$(mktemp -d)
cleanup_dir=$work
. "$(dirname "$0")/xvfb_display.sh"
# Nanoseconds all of a process's threads have run: the scheduler's own count, not the
# clock-tick samples of /proc/PID/stat, which charge a whole tick to a thread that happens to
# run when the tick comes (a loop that wakes on a beat is over- or under-counted by them).
runtime_ns() {
  cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ns += $1} END {printf "%d", ns}'
}

# Percent of one core a process uses over the measuring time.
cpu_of() {
  local pid=$1 before after
  before=$(runtime_ns "$pid")
  sleep "$seconds"
  after=$(runtime_ns "$pid")
  python3 -c "print(f'{($after - $before) / 1e9 / $seconds * 100:.2f}')"
}

# A data folder whose store holds the theme (1 classic, 0 modern).
data_for() {
  local dir=$work/$1-$RANDOM
  mkdir -p "$dir"
  sqlite3 "$dir/settings.sqlite" "CREATE TABLE settings(key TEXT PRIMARY KEY NOT NULL, value)
    WITHOUT ROWID; INSERT INTO settings VALUES('classicTheme', $2);"
  echo "$dir"
}

# Design point (origin bottom-left) to a click in the 640 x 1136 window.
click() {
  xdotool mousemove --window "$window" "$1" $((1136 - $2)) click 1
}

# "One player" on the main page, by theme; the colour choice's Black from the headless state.
one_player_y() { if [ "$1" = 1 ]; then echo 650; else echo 676; fi; }
black_button() {
  local dir
  dir=$(data_for probe "$1")
  printf 'wait 3\nclick 320 %s\nwait 1.5\nstate\n' "$(one_player_y "$1")" |
    "$game" --headless --data-dir "$dir" --script - 2>/dev/null | tail -1 |
    python3 -c 'import json, sys; b = json.load(sys.stdin)["window"]["buttons"][1]; print(b["x"], b["y"])'
}

measure_empty() {
  "$empty" "$1" &
  local pid=$!
  sleep 2
  cpu_of "$pid"
  kill "$pid"
  wait "$pid" 2>/dev/null || true
}

measure_game() {
  local classic=$1 program=${2:-$game} dir pid
  read -r bx by < <(black_button "$classic")
  dir=$(data_for game "$classic")
  "$program" --data-dir "$dir" --seed 3 --lang en 2>/dev/null &
  pid=$!
  window=$(xdotool search --sync --onlyvisible --name '^Reversi$' | head -1)
  sleep 3  # the launch screen and the cross-fade to the menu
  click 320 "$(one_player_y "$classic")"
  sleep 1.5
  click "$bx" "$by"
  sleep 3  # the window closes; the markers pulse
  cpu_of "$pid"
  if [ -n "${SHOT_DIR:-}" ]; then
    import -window "$window" "$SHOT_DIR/waiting-$classic.png" 2>/dev/null || true
  fi
  kill "$pid"
  wait "$pid" 2>/dev/null || true
}

echo "CPU over $seconds s, percent of one core, $rounds rounds ($(nproc) cores, load $(cut -d' ' -f1 /proc/loadavg))"
for round in $(seq "$rounds"); do
  e_acc=$(measure_empty accelerated)
  e_sw=$(measure_empty software)
  modern=$(measure_game 0)
  classic=$(measure_game 1)
  echo "round $round: waiting for the move: modern $modern %, classic $classic % (goal: under 3 %);" \
    "empty window: accelerated $e_acc %, software $e_sw %"
  if [ -n "${REFERENCE_BUILD:-}" ]; then
    echo "round $round: reference build: modern $(measure_game 0 "$REFERENCE_BUILD/hosts/desktop/reversi") %," \
      "classic $(measure_game 1 "$REFERENCE_BUILD/hosts/desktop/reversi") %"
  fi
done
