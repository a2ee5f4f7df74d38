/* timing.cpp: the counter, the rows and their JSON. */
#include "timing.h"

#include <string.h>

#include <algorithm>
#include <string>

#include <windows.h>

// Reads the performance counter and gathers the timed samples in one list in memory, written out
// as JSON at the end. Each call of record adds one sample to the row of that name, so a row grows
// by one a pass, and write_json then reduces it to a median beside the raw samples. These settings
// hold unless the command line replaces them.
timing_opts opts = {5, 0.5, 5, nullptr};

int64_t ticks_now()
{
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return t.QuadPart;
}

double ticks_per_second()
{
    // Zero means not yet asked; the frequency is fixed while the system runs, so one query is
    // enough.
    static double hz = 0;
    if (hz == 0) {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        hz = static_cast<double>(f.QuadPart);
    }
    return hz;
}

bool wanted(const char *name) { return !opts.filter || strstr(name, opts.filter); }

struct row {
    std::string name, series;
    double items;
    int64_t batch, size;
    std::vector<double> ns;
};
static std::vector<row> rows;

void record(const char *name, double items, int64_t batch, double ns_per_item, const char *series, int64_t size)
{
    row *r = nullptr;
    for (row &e : rows)
        if (e.name == name)
            r = &e;
    if (!r) {
        // Items, series and size stay as the first sample gave them; later samples update only the
        // batch.
        rows.push_back({name, series ? series : "", items, batch, size, {}});
        r = &rows.back();
    }
    r->batch = batch;
    r->ns.push_back(ns_per_item);
    fprintf(stderr, "%-32s %12.4f ns/item  (%lld calls a sample)\n", name, ns_per_item, (long long)batch);
}

// Sorts its own copy, so the samples are still written in pass order. For 4, 1, 3, 2 it gives (2 +
// 3) / 2 = 2.5.
static double median_of(std::vector<double> s)
{
    std::sort(s.begin(), s.end());
    const size_t n = s.size();
    return n % 2 ? s[n / 2] : (s[n / 2 - 1] + s[n / 2]) / 2;
}

void write_json(FILE *f, const char *context_json)
{
    fprintf(f, "{\n\"context\": %s,\n\"benchmarks\": [\n", context_json);
    for (size_t i = 0; i < rows.size(); i++) {
        const row &r = rows[i];
        fprintf(f, "{\"name\": \"%s\", \"items\": %.0f, \"batch\": %lld, \"median_ns\": %.6g, \"samples_ns\": [",
                r.name.c_str(), r.items, (long long)r.batch, median_of(r.ns));
        for (size_t k = 0; k < r.ns.size(); k++)
            fprintf(f, "%s%.6g", k ? ", " : "", r.ns[k]);
        fprintf(f, "]");
        if (!r.series.empty())
            fprintf(f, ", \"series\": \"%s\", \"size\": %lld", r.series.c_str(), (long long)r.size);
        fprintf(f, "}%s\n", i + 1 < rows.size() ? "," : "");
    }
    fprintf(f, "]\n}\n");
}
