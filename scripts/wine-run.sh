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
# Marks a prefix made by this form of init_prefix; a new name redoes old ones.
stamp="$WINEPREFIX/.qv-ready-2"
aedebug='HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug'

init_prefix() {
  mkdir -p "$(dirname "$WINEPREFIX")"
  exec 9>"$WINEPREFIX.lock"
  flock 9
  if [ ! -f "$stamp" ]; then
    wineboot -i >/dev/null 2>&1 || true
    # Without a window manager, Wine waits 2 s on every closing window unless
    # its windows are unmanaged.
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1
    # A program that faults must end at once with the fault in the log, not
    # wait on a debugger's dialog. An empty Debugger starts no debugger;
    # Auto stays 1, because with Auto 0 Wine asks "debug it?" in a message
    # box, which nobody answers. Wine has already printed the fault and its
    # address by then. ShowCrashDialog 0 keeps winedbg quiet should one be
    # started all the same.
    wine reg add "$aedebug" /v Auto /t REG_SZ /d 1 /f >/dev/null 2>&1
    wine reg add "$aedebug" /v Debugger /t REG_SZ /d '' /f >/dev/null 2>&1
    wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
    wineserver -w
    touch "$stamp"
  fi
  flock -u 9
}

case "${1:-}" in
  --init) init_prefix; exit 0 ;;
  --stop) [ -d "$WINEPREFIX" ] && wineserver -k 2>/dev/null || true; exit 0 ;;
esac
[ -f "$stamp" ] || init_prefix
# The programs Wine starts for the session (services, devices, the desktop)
# keep the standard error of the process that started them, for as long as
# the session lasts. A caller that reads our standard error to its end (a
# test runner, a captured subprocess) would wait on them long after the
# program ended, so the program's standard error goes through a file.
err=$(mktemp)
trap 'rm -f "$err"' EXIT
wine "$@" 2>"$err" <&0 &
pid=$!
trap 'kill -TERM "$pid" 2>/dev/null' TERM INT
rc=0
wait "$pid" || rc=$?
# A signal ends the first wait early; the second waits for the program.
if kill -0 "$pid" 2>/dev/null; then
  rc=0
  wait "$pid" || rc=$?
fi
cat "$err" >&2
exit "$rc"
