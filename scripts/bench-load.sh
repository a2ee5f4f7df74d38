#!/usr/bin/env bash
# bench-load.sh BUILD_DIR PAIRS BUSY: how the timings move when the machine
# is busy. Each pair times a few rows quiet and then with BUSY busy loops
# running beside them (one a logical processor keeps every one of them
# taken), by both methods: the current one (the fastest of short batches,
# the peers by the wall clock) and the earlier one (the median of 2 ms
# batches for the DLL; Google Benchmark medians of 50 ms repetitions for the
# peers, its rate by processor time, which the report once used). Leaves
# BUILD_DIR/bench/load/{quiet,busy}_K/*.json.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=$1 pairs=$2 busy=$3
out=$build/bench/load
rm -rf "$out"
mkdir -p "$out"
rows='(rotate_64|rotate_256|fill_whole_640|ellipse_r200|lines_640|sprite_key_32|nearest)/(allegro|allegro_pivot|allegro_draw|qv)$'
measure() {
  local d=$out/$1
  mkdir -p "$d"
  "$build/bench/qv_bench" --benchmark_repetitions=25 --benchmark_min_time=0.0005 \
    --benchmark_enable_random_interleaving=true --benchmark_filter="$rows" \
    --benchmark_out="$d/native_new.json" --benchmark_out_format=json >/dev/null 2>&1
  "$build/bench/qv_bench" --benchmark_repetitions=7 --benchmark_min_time=0.05 --benchmark_report_aggregates_only=true \
    --benchmark_filter="$rows" --benchmark_out="$d/native_old.json" --benchmark_out_format=json >/dev/null 2>&1
  bash "$here/scripts/wine-run.sh" "$build/win32/bench/qv_bench_win.exe" "$build/win32/qv_pix8.dll" \
    --samples 5 --min-ms 0.5 --batches 5 >"$d/dll_new.json" 2>/dev/null
  bash "$here/scripts/wine-run.sh" "$build/win32/bench/qv_bench_win.exe" "$build/win32/qv_pix8.dll" \
    --samples 7 --min-ms 2 --batches 1 >"$d/dll_old.json" 2>/dev/null
  cut -d' ' -f1-3 /proc/loadavg >"$d/loadavg"
}
loops=()
stop_loops() {
  for p in "${loops[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${loops[@]}"; do wait "$p" 2>/dev/null || true; done
  loops=()
}
trap stop_loops EXIT
bash "$here/scripts/wine-run.sh" --init
for k in $(seq 1 "$pairs"); do
  echo "bench-load: pair $k of $pairs: quiet"
  measure "quiet_$k"
  echo "bench-load: pair $k of $pairs: $busy busy loops"
  for _ in $(seq 1 "$busy"); do
    sh -c 'while :; do :; done' &
    loops+=($!)
  done
  measure "busy_$k"
  stop_loops
done
bash "$here/scripts/wine-run.sh" --stop
