#!/usr/bin/env bash
# run-tests.sh BUILD JOBS: both suites through CTest, inside one Xvfb; the
# Wine server is stopped before the display goes away.
set -uo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
ctest --test-dir "$1/native" --output-on-failure -j "$2"
rc=$?
bash "$here/scripts/wine-run.sh" --stop
exit $rc
