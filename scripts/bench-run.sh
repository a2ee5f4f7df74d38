#!/usr/bin/env bash
# bench-run.sh BUILD_DIR ROUNDS SAMPLES MIN_MS BATCHES PEERS: the native
# peers and the Windows bench host (under Wine) with the shipped DLL and
# with the bench's SSE2 build, in turn, ROUNDS times, so that slow drifts
# of a shared machine fall on all of them alike; the two DLLs swap places
# every round. Each round leaves BUILD_DIR/bench/rounds/native_N.json,
# win_N.json (the shipped DLL) and sse2_N.json.
#
# A sample is the fastest of BATCHES batches of at least MIN_MS ms, on
# both sides: the bench host takes its batches itself, the peers run
# SAMPLES x BATCHES repetitions of one such batch each, spread over the
# round, which the report takes BATCHES at a time.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$1 rounds=$2 samples=$3 min_ms=$4 batches=$5 peers=$6
out=$build/bench/rounds
rm -rf "$out"
mkdir -p "$out"
min_s=$(awk -v ms="$min_ms" 'BEGIN { printf "%g", ms / 1000 }')
dll_run() {
  echo "bench: round $1 of $rounds: $2 under Wine"
  bash "$here/scripts/wine-run.sh" "$build/win32/bench/qv_bench_win.exe" "$build/win32/$2" \
    --samples "$samples" --min-ms "$min_ms" --batches "$batches" >"$out/$3_$1.json" 2>"$out/$3_$1.log"
}
bash "$here/scripts/wine-run.sh" --init
for r in $(seq 1 "$rounds"); do
  echo "bench: round $r of $rounds: native peers"
  "$build/bench/qv_bench" --benchmark_repetitions=$((samples * batches)) --benchmark_min_time="$min_s" \
    --benchmark_enable_random_interleaving=true --benchmark_filter="$peers" \
    --benchmark_out="$out/native_$r.json" --benchmark_out_format=json >"$out/native_$r.log" 2>&1
  if [ $((r % 2)) -eq 1 ]; then
    dll_run "$r" qv_pix8.dll win
    dll_run "$r" qv_pix8_sse2.dll sse2
  else
    dll_run "$r" qv_pix8_sse2.dll sse2
    dll_run "$r" qv_pix8.dll win
  fi
done
bash "$here/scripts/wine-run.sh" --stop
