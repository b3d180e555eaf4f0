#!/usr/bin/env bash
# Runs engine_idle_cpu_bench in a private Xvfb display: idle_cpu_under_xvfb.sh BUILD_DIR
set -euo pipefail
build=${1:?usage: idle_cpu_under_xvfb.sh BUILD_DIR}
. "$(dirname "$0")/xvfb_display.sh"
"$build/bench/engine/engine_idle_cpu_bench"
