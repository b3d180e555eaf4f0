# Sourced by the window measurements: starts a private Xvfb display (1280 x 1400, so that a
# 640 x 1136 window fits at one pixel per point), exports DISPLAY and stops it on exit,
# removing "$cleanup_dir" too when it is set.
display=:$((90 + RANDOM % 400))
Xvfb "$display" -screen 0 1280x1400x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null || true; [ -z "${cleanup_dir:-}" ] || rm -rf "$cleanup_dir"' EXIT
for _ in $(seq 50); do
  [ -e "/tmp/.X11-unix/X${display#:}" ] && break
  sleep 0.1
done
export DISPLAY=$display
