#!/usr/bin/env bash
# wine-run.sh PROGRAM.exe [ARGS...]: runs a Windows program of ours under
# Wine, in a prefix of its own inside the build tree.
# wine-run.sh --init makes the prefix ready; wine-run.sh --stop ends its
# wineserver.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
export WINEPREFIX="${QV_WINEPREFIX:-$here/build/wineprefix}"
export WINEDEBUG=-all
export WINEARCH=win32
# No Mono or Gecko installers: the tests need neither, and there is no network.
export WINEDLLOVERRIDES="mscoree=;mshtml="

init_prefix() {
  mkdir -p "$(dirname "$WINEPREFIX")"
  exec 9>"$WINEPREFIX.lock"
  flock 9
  if [ ! -f "$WINEPREFIX/.qv-ready" ]; then
    wineboot -i >/dev/null 2>&1 || true
    # Without a window manager, Wine waits 2 s on every closing window unless
    # its windows are unmanaged.
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
    wineserver -w
    touch "$WINEPREFIX/.qv-ready"
  fi
  flock -u 9
}

case "${1:-}" in
  --init) init_prefix; exit 0 ;;
  --stop) [ -d "$WINEPREFIX" ] && wineserver -k 2>/dev/null || true; exit 0 ;;
esac
[ -f "$WINEPREFIX/.qv-ready" ] || init_prefix
exec wine "$@"
