#!/usr/bin/env bash
# demo.sh BUILD: runs the demo host under Wine (inside Xvfb when there is no
# display) and reports where its pictures went.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$1
out="$build/demo"
mkdir -p "$out"
if [ -n "${DISPLAY:-}" ]; then export QV_USE_DISPLAY=1; fi
# INTERACTIVE=1 with a display: the window stays up, a sprite turns, and
# clicking a button prints its code.
interactive=""
if [ "${INTERACTIVE:-0}" = 1 ] && [ -n "${DISPLAY:-}" ]; then interactive=--interactive; fi
rc=0
bash "$here/scripts/with-xvfb.sh" bash -c '
  bash "$1/scripts/wine-run.sh" "$2/win32/demo/demo_host.exe" "$2/win32/qv_pix8.dll" "$3" $4
  rc=$?
  bash "$1/scripts/wine-run.sh" --stop
  exit $rc' demo "$here" "$build" "$out" "$interactive" || rc=$?
exit $rc
