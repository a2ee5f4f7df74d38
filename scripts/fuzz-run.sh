#!/usr/bin/env bash
# fuzz-run.sh FUZZER SECONDS [ARGS...]: runs the command fuzzer for SECONDS
# over the committed seed corpus, with a temporary folder taking the inputs
# it finds new, so the committed corpus stays as it is. A finding is written
# to the current folder and ends the run with a failure.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
fuzzer=$1
seconds=$2
shift 2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$fuzzer" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2500 -max_len=8192 -print_final_stats=1 \
  "$@" "$work" "$here/tests/robust/corpus"
