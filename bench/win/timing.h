/* timing.h: samples by QueryPerformanceCounter.
 *
 * A sample is a batch of calls long enough (opts.min_ms) to sit far above
 * the counter's resolution, its length found by doubling. The host runs
 * every workload once per pass and takes one sample of each row a pass, so
 * that the opts.samples samples of a row are spread over the whole run: a
 * burst of load from a neighbour then spoils one sample, which the median
 * leaves out, rather than a whole row. */
#ifndef QV_BENCH_WIN_TIMING_H
#define QV_BENCH_WIN_TIMING_H

#include <stdint.h>
#include <stdio.h>

#include <vector>

struct timing_opts {
    int samples; /* passes over the workloads, one sample of each row a pass */
    double min_ms;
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

/* measure: `once` is one unit of work of `items` items. */
template <class F>
void measure(const char *name, double items, F once, const char *series = nullptr, int64_t size = 0)
{
    if (!wanted(name))
        return;
    const double want = opts.min_ms * 1e-3 * ticks_per_second();
    int64_t batch = 1;
    for (;;) {
        const int64_t t0 = ticks_now();
        for (int64_t i = 0; i < batch; i++)
            once();
        const int64_t t = ticks_now() - t0;
        if (t >= want || batch >= (int64_t(1) << 40))
            break;
        batch *= t * 4 < want ? 4 : 2;
    }
    const int64_t t0 = ticks_now();
    for (int64_t i = 0; i < batch; i++)
        once();
    const int64_t t = ticks_now() - t0;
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
    const double want = opts.min_ms * 1e-3 * ticks_per_second();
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
    int64_t batch = 1;
    for (;;) {
        const int64_t t = run(batch);
        if (t >= want || batch >= (int64_t(1) << 30))
            break;
        batch *= t * 4 < want ? 4 : 2;
    }
    record(name, items, batch, static_cast<double>(run(batch)) * 1e9 / ticks_per_second() /
                                   (static_cast<double>(batch) * items));
}

#endif
