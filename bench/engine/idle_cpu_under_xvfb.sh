#!/usr/bin/env bash
# Runs engine_idle_cpu_bench in a private Xvfb display: idle_cpu_under_xvfb.sh BUILD_DIR
set -euo pipefail
build=${1:?usage: idle_cpu_under_xvfb.sh BUILD_DIR}
display=:$((90 + RANDOM % 400))
Xvfb "$display" -screen 0 1280x1400x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true' EXIT
for _ in $(seq 50); do
  [ -e "/tmp/.X11-unix/X${display#:}" ] && break
  sleep 0.1
done
DISPLAY=$display "$build/bench/engine/engine_idle_cpu_bench"
