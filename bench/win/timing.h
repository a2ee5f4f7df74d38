/* timing.h: samples by QueryPerformanceCounter.
 *
 * A batch is a run of calls just long enough (opts.min_ms) to sit far
 * above the counter's resolution, its length found by doubling; a sample is
 * the fastest of opts.batches such batches. The code timed is deterministic,
 * so an interruption (another process on the core, a page of the Wine
 * server) only ever lengthens a batch: the fastest batch is the one it
 * missed, and short batches make such a batch likely. The host runs every
 * workload once per pass and takes one sample of each row a pass, so the
 * opts.samples samples of a row are spread over the whole run. */
#ifndef QV_BENCH_WIN_TIMING_H
#define QV_BENCH_WIN_TIMING_H

#include <stdint.h>
#include <stdio.h>

#include <vector>

struct timing_opts {
    int samples; /* passes over the workloads, one sample of each row a pass */
    double min_ms; /* the least length of one batch */
    int batches;   /* batches a sample, the fastest taken */
    const char *filter; /* a row runs when its name holds this, or when 0 */
};
extern timing_opts opts;

int64_t ticks_now();
double ticks_per_second();

bool wanted(const char *name);

/* record: one sample of a row, added to the row's earlier ones; series and
 * size place the row in a scaling series. */
void record(const char *name, double items, int64_t batch, double ns_per_item, const char *series = nullptr,
            int64_t size = 0);
void write_json(FILE *f, const char *context_json);

/* batch_length: calls of `run` (which times n calls and returns the
 * ticks) a batch of opts.min_ms needs. */
template <class R> int64_t batch_length(R run, int64_t most)
{
    const double want = opts.min_ms * 1e-3 * ticks_per_second();
    int64_t batch = 1;
    for (;;) {
        const int64_t t = run(batch);
        if (t >= want || batch >= most)
            return batch;
        batch *= t * 4 < want ? 4 : 2;
    }
}

/* fastest_batch: the least ticks of opts.batches batches of n calls. */
template <class R> int64_t fastest_batch(R run, int64_t n)
{
    int64_t best = run(n);
    for (int k = 1; k < opts.batches; k++) {
        const int64_t t = run(n);
        best = t < best ? t : best;
    }
    return best;
}

/* measure: `once` is one unit of work of `items` items. */
template <class F>
void measure(const char *name, double items, F once, const char *series = nullptr, int64_t size = 0)
{
    if (!wanted(name))
        return;
    auto run = [&](int64_t n) {
        const int64_t t0 = ticks_now();
        for (int64_t i = 0; i < n; i++)
            once();
        return ticks_now() - t0;
    };
    const int64_t batch = batch_length(run, int64_t(1) << 40);
    const int64_t t = fastest_batch(run, batch);
    record(name, items, batch, static_cast<double>(t) * 1e9 / ticks_per_second() / (static_cast<double>(batch) * items),
           series, size);
}

/* measure_split: like measure, but each unit is `prepare` (not timed) and
 * then `timed`; only the timed calls' ticks count. For work that must be
 * undone between calls, such as a compression and its reverse. */
template <class P, class F> void measure_split(const char *name, double items, P prepare, F timed)
{
    if (!wanted(name))
        return;
    auto run = [&](int64_t n) {
        int64_t sum = 0;
        for (int64_t i = 0; i < n; i++) {
            prepare();
            const int64_t t0 = ticks_now();
            timed();
            sum += ticks_now() - t0;
        }
        return sum;
    };
    const int64_t batch = batch_length(run, int64_t(1) << 30);
    const int64_t t = fastest_batch(run, batch);
    record(name, items, batch, static_cast<double>(t) * 1e9 / ticks_per_second() / (static_cast<double>(batch) * items));
}

#endif
