# The front door: make dll, make test, make demo, make bench, make dist.
# Each target installs what it is missing first (scripts/setup.sh).
JOBS ?= $(shell nproc)
B := build
# make bench: rounds (each the native peers, then the shipped DLL and its
# SSE2 build under Wine), samples per row and round, the least length of
# one timed batch in milliseconds, the batches a sample takes the fastest
# of, and the native benchmarks that run (the peers and the clock probe;
# the native builds of the library's own rows stay for profiling with perf)
BENCH_ROUNDS ?= 5
BENCH_SAMPLES ?= 5
BENCH_MIN_MS ?= 0.5
BENCH_BATCHES ?= 5
BENCH_PEERS ?= /(allegro|sdl|opencv)|^clock/
# BENCH_SAVE_BASELINE=1: this run's medians become docs/bench_baseline.json,
# the yardstick later runs are held to
BENCH_SAVE_BASELINE ?= 0
# the system interpreter, which Debian's python3-matplotlib serves
BENCH_PYTHON ?= /usr/bin/python3

.PHONY: all setup dll native fuzzer fuzz test demo docs bench bench-load dist clean

all: dll

setup:
	@bash scripts/setup.sh

dll: setup
	@cmake -S . -B $(B)/win32 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build $(B)/win32 -j $(JOBS)

native: setup
	@cmake -S . -B $(B)/native -DCMAKE_TOOLCHAIN_FILE=cmake/linux-i686.cmake -DQV_SANITIZE=ON -DQV_WIN32_DIR=$(CURDIR)/$(B)/win32 \
	  -DQV_FUZZ_DIR=$(CURDIR)/$(B)/fuzz >/dev/null
	@cmake --build $(B)/native -j $(JOBS)

# The command fuzzer (clang, libFuzzer); `make fuzz` runs it for
# FUZZ_SECONDS on every core, `make test` for a minute on one.
FUZZ_SECONDS ?= 900
fuzzer: setup
	@cmake -S . -B $(B)/fuzz -DCMAKE_TOOLCHAIN_FILE=cmake/linux-i686.cmake -DQV_FUZZ=ON -DQV_SANITIZE=OFF \
	  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
	@cmake --build $(B)/fuzz -j $(JOBS)

fuzz: fuzzer
	@mkdir -p $(B)/fuzz/findings
	@bash scripts/fuzz-run.sh $(CURDIR)/$(B)/fuzz/fuzz_commands $(FUZZ_SECONDS) -fork=$(JOBS) \
	  -artifact_prefix=$(CURDIR)/$(B)/fuzz/findings/

# The package is built first: the suite unpacks it and links hosts against it.
test: dll dist native fuzzer
	@bash scripts/with-xvfb.sh bash scripts/run-tests.sh $(CURDIR)/$(B) $(JOBS)

demo: dll
	@mkdir -p $(B)/demo
	@bash scripts/demo.sh $(CURDIR)/$(B)

# The reference's pictures, drawn afresh by the DLL from docs/scripts; a
# reviewed step: make test only compares them.
docs: dll
	@bash scripts/with-xvfb.sh bash -c 'bash scripts/wine-run.sh --init && /usr/bin/python3 scripts/docs_pictures.py docs \
	  $(CURDIR)/$(B)/win32/qv_play.exe; rc=$$?; bash scripts/wine-run.sh --stop; exit $$rc'

bench: dll
	@bash scripts/setup.sh bench
	@cmake -S . -B $(B)/bench -DCMAKE_TOOLCHAIN_FILE=cmake/linux-i686.cmake -DCMAKE_BUILD_TYPE=Release -DQV_SANITIZE=OFF -DQV_BENCH=ON >/dev/null
	@cmake --build $(B)/bench -j $(JOBS)
	@cmake --build $(B)/win32 --target qv_bench_win qv_pix8_sse2 -j $(JOBS)
	@bash scripts/with-xvfb.sh bash scripts/bench-run.sh $(CURDIR)/$(B) $(BENCH_ROUNDS) $(BENCH_SAMPLES) $(BENCH_MIN_MS) $(BENCH_BATCHES) '$(BENCH_PEERS)'
	@$(BENCH_PYTHON) scripts/bench_report.py $(B)/bench/rounds docs $(if $(filter 1,$(BENCH_SAVE_BASELINE)),--save-baseline)

# How the timings move on a busy machine: BENCH_LOAD_PAIRS quiet and busy
# runs of a few rows, BENCH_LOAD_BUSY busy loops beside the busy ones;
# writes docs/bench_load.md. Run it on its own: it keeps every processor busy.
BENCH_LOAD_PAIRS ?= 2
BENCH_LOAD_BUSY ?= $(shell nproc)
bench-load: dll
	@bash scripts/setup.sh bench
	@cmake -S . -B $(B)/bench -DCMAKE_TOOLCHAIN_FILE=cmake/linux-i686.cmake -DCMAKE_BUILD_TYPE=Release -DQV_SANITIZE=OFF -DQV_BENCH=ON >/dev/null
	@cmake --build $(B)/bench -j $(JOBS)
	@cmake --build $(B)/win32 --target qv_bench_win -j $(JOBS)
	@bash scripts/with-xvfb.sh bash scripts/bench-load.sh $(CURDIR)/$(B) $(BENCH_LOAD_PAIRS) $(BENCH_LOAD_BUSY)
	@$(BENCH_PYTHON) scripts/bench_report.py --load $(B)/bench/load docs

# build/dist/qv_pix8-<version>.zip, the package for host authors
dist: dll
	@cmake --build $(B)/win32 --target dist

clean:
	rm -rf $(B)
