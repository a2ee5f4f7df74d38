#!/usr/bin/env bash
# with-xvfb.sh COMMAND...: runs COMMAND with one Xvfb of its own, a 24-bit
# screen (Wine's read-back of window pixels is wrong at 8 or 16 bits).
# With QV_USE_DISPLAY=1 and a DISPLAY set, the existing display is used.
set -uo pipefail
if [ "${QV_USE_DISPLAY:-0}" = 1 ] && [ -n "${DISPLAY:-}" ]; then
  exec "$@"
fi
xvfb_pid=""
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
}
trap cleanup EXIT
for n in $(seq 90 140); do
  [ -e "/tmp/.X$n-lock" ] && continue
  Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 1 100); do
    [ -S "/tmp/.X11-unix/X$n" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.05
  done
  if [ -S "/tmp/.X11-unix/X$n" ] && kill -0 "$xvfb_pid" 2>/dev/null; then
    export DISPLAY=":$n"
    "$@"
    exit $?
  fi
  xvfb_pid=""
done
echo "with-xvfb: no free display for Xvfb" >&2
exit 1
