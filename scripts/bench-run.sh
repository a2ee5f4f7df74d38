#!/usr/bin/env bash
# bench-run.sh BUILD_DIR ROUNDS SAMPLES MIN_MS PEERS: the native peers and the
# Windows bench host (under Wine) in turn, ROUNDS times, so that slow
# drifts of a shared machine fall on both alike. Each round leaves
# BUILD_DIR/bench/rounds/native_N.json and win_N.json.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$1 rounds=$2 samples=$3 min_ms=$4 peers=$5
out=$build/bench/rounds
rm -rf "$out"
mkdir -p "$out"
bash "$here/scripts/wine-run.sh" --init
for r in $(seq 1 "$rounds"); do
  echo "bench: round $r of $rounds: native peers"
  "$build/bench/qv_bench" --benchmark_repetitions="$samples" --benchmark_min_time=0.05 \
    --benchmark_report_aggregates_only=true --benchmark_filter="$peers" \
    --benchmark_out="$out/native_$r.json" --benchmark_out_format=json >"$out/native_$r.log" 2>&1
  echo "bench: round $r of $rounds: the DLL under Wine"
  bash "$here/scripts/wine-run.sh" "$build/win32/bench/qv_bench_win.exe" "$build/win32/qv_pix8.dll" \
    --samples "$samples" --min-ms "$min_ms" >"$out/win_$r.json" 2>"$out/win_$r.log"
done
bash "$here/scripts/wine-run.sh" --stop
