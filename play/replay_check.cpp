/* replay_check.cpp: the recording's screens, call by call. */
#include "replay_check.h"

#include <stdio.h>
#include <string.h>

#include <vector>

#include "capture_file.h"
#include "checked/check_diff.h"
#include "script.h"

// Holds the bytes a recording expects in each screen and compares the replay's screens with them.
// replay_loaded sets a screen's starting bytes, replay_open_changes opens the list of changes, and
// replay_after_call applies the records that are due before it compares. The list is read one
// record ahead, in next_record, with have_next telling whether there is one. Until a list is open,
// replay_after_call accepts every screen and replay_expected gives null.
struct expected_screen {
    int w, h;
    std::vector<uint8_t> body;
};
static expected_screen expected[max_screens + 1];
static FILE *changes;
static change_record next_record;
static bool have_next;
static uint32_t checked;

bool replay_open_changes(const char *path, long *records)
{
    FILE *f = open_changes(path);
    if (!f)
        return false;
    // The first pass only counts; the file is then opened again so that the replay reads it from
    // the start, one record at a time.
    long n = 0;
    change_record r;
    while (next_change(f, &r))
        n++;
    fclose(f);
    *records = n;
    changes = open_changes(path);
    // A record's call number has to be known before it can be decided whether it is due, hence the
    // one read in advance.
    have_next = changes && next_change(changes, &next_record);
    return changes != nullptr;
}

void replay_loaded(int n, const uint8_t *body, int w, int h)
{
    expected[n].w = w;
    expected[n].h = h;
    expected[n].body.assign(body, body + capture_table + (size_t)w * h);
}

/* apply: a record's runs onto the screen it names; false when they do not
 * fit it. */
static bool apply(const change_record &r)
{
    if (r.screen < 1 || r.screen > max_screens)
        return false;
    std::vector<uint8_t> &b = expected[r.screen].body;
    for (const change_run &run : r.runs) {
        // Subtracting, where offset + size could wrap around, is sound only because the first test
        // has shown offset to be within the body. With 100 bytes, a run of 3 at offset 98 fails,
        // as 3 > 2.
        if (run.offset > b.size() || run.bytes.size() > b.size() - run.offset)
            return false;
        memcpy(b.data() + run.offset, run.bytes.data(), run.bytes.size());
    }
    return true;
}

bool replay_after_call(uint32_t call, int n, const play_screen *play, int line, const char *call_text)
{
    if (!changes)
        return true;
    // Takes the records of this call and of any earlier one still waiting. It runs even for a call
    // on no screen, so that the expected bytes keep up with the recording.
    while (have_next && next_record.call <= call) {
        if (!apply(next_record)) {
            printf("line %d: %s: the changes file does not fit screen %u\n", line, call_text, (unsigned)next_record.screen);
            return false;
        }
        have_next = next_change(changes, &next_record);
    }
    if (n == 0)
        return true;
    // Counted before comparing, so a screen that turns out to differ is included.
    checked++;
    const expected_screen &e = expected[n];
    const int w = play->rec.width, h = play->rec.height;
    if (e.w != w || e.h != h) {
        printf("line %d: %s: screen %d is %d x %d, the recording's %d x %d\n", line, call_text, n, w, h, e.w, e.h);
        return false;
    }
    const uint8_t *table = (const uint8_t *)play->table, *pixels = play->rec.bits;
    const uint8_t *want = e.body.data();
    const uint32_t pixel_bytes = (uint32_t)w * (uint32_t)h;
    // diff_first giving the end of its range means that no byte differs. The slower counting below
    // is reached only after a difference.
    if (diff_first(table, want, 0, capture_table) == capture_table &&
        diff_first(pixels, want + capture_table, 0, pixel_bytes) == pixel_bytes)
        return true;
    int entries = 0, first_entry = -1;
    // entries++ is reached only for an entry that differs, and it equals 0 just once, so
    // first_entry keeps the lowest one.
    for (int i = 0; i < 256; i++)
        if (memcmp(table + 4 * i, want + 4 * i, 4) != 0 && entries++ == 0)
            first_entry = i;
    long count = 0, first = -1;
    const long size = (long)w * h;
    for (long i = 0; i < size; i++)
        if (pixels[i] != want[capture_table + i] && count++ == 0)
            first = i;
    printf("line %d: %s: screen %d differs from the recording after the call\n", line, call_text, n);
    // Rows are stored bottom-up, so the index is turned into a position from the top: on a 10 x 4
    // screen, first = 23 gives x = 3 and y = 4 - 1 - 2 = 1.
    if (count > 0)
        printf("line %d: %ld pixel%s differ%s, the first at (%ld, %ld): index %d, recorded %d\n", line, count,
               count > 1 ? "s" : "", count > 1 ? "" : "s", first % w, h - 1 - first / w, pixels[first],
               want[capture_table + first]);
    if (entries > 0) {
        const uint8_t *g = table + 4 * first_entry, *r = want + 4 * first_entry;
        printf("line %d: %d colour-table entr%s differ%s, the first %d: red %d green %d blue %d reserved %d, "
               "recorded %d %d %d %d\n",
               line, entries, entries > 1 ? "ies" : "y", entries > 1 ? "" : "s", first_entry, g[2], g[1], g[0], g[3],
               r[2], r[1], r[0], r[3]);
    }
    return false;
}

uint32_t replay_checked(void) { return checked; }

const uint8_t *replay_expected(int n)
{
    if (!changes || n < 1 || n > max_screens || expected[n].body.empty())
        return nullptr;
    // Points into the stored bytes themselves, so records applied later change what it shows, and
    // loading the screen again may make it invalid.
    return expected[n].body.data();
}
