#!/usr/bin/env bash
# expect_fault.sh WINE_RUN PROGRAM.exe: the program must fault, and the run
# must end with a nonzero exit and Wine's report of the fault address.
set -uo pipefail
out=$(bash "$1" "$2" 2>&1)
rc=$?
printf '%s\n' "$out"
if [ "$rc" -eq 0 ]; then
  echo "expected a nonzero exit"
  exit 1
fi
if ! printf '%s\n' "$out" | grep -Eq 'page fault on write access to 0+ at address [0-9A-Fa-f]+'; then
  echo "expected the fault and its address in the log"
  exit 1
fi
