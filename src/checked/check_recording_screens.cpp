/* check_recording_screens.cpp: the screens the recorder tracks. Before a
 * call the screen is compared with its copy: a screen seen for the first
 * time, or one the host changed since, is captured whole. After the call
 * the bytes the command changed make the call's changes record. */
#include "check_recording_screens.h"

#include <stdlib.h>
#include <string.h>

#include "check_diff.h"
#include "check_memory.h"

/* The recorder's memory comes straight from the C heap rather than through
 * the library's heap routines, so that a test's failing allocation is
 * always one of the library's own. */

enum { tracked_max = 16, side_most = 32767 };

/* What a screen the playground loads starts with. */
static const int32_t fresh_fields[f_count] = {0, 0, 1, 0, 0, 0, 0, 0};

struct tracker {
    uint32_t numbers; /* screen numbers given out */
    tracked screens[tracked_max];
    uint8_t *delta;
    uint32_t delta_room;
};
static tracker held;

void screens_forget(void)
{
    for (tracked &t : held.screens)
        free(t.copy);
    free(held.delta);
    held = tracker();
}

static bool readable(uint32_t address, uint32_t size) { return address && !mem_check(address, size, mem_read).what; }

/* read_table: the screen's colour table, or zeros when it cannot be read
 * (the commands that do not use it never test it). */
static void read_table(const screen_rec *s, uint8_t *out)
{
    const uint32_t a = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(s->pal_table));
    if (readable(a, table_bytes))
        memcpy(out, s->pal_table, table_bytes);
    else
        memset(out, 0, table_bytes);
}

uint32_t pixel_count(const tracked *t) { return static_cast<uint32_t>(t->width) * static_cast<uint32_t>(t->height); }

/* take_copy: the screen as it is now into t's copy; true when it differs
 * from what the copy held. */
static bool take_copy(tracked *t, const screen_rec *s)
{
    uint8_t table[table_bytes];
    read_table(s, table);
    const uint32_t n = pixel_count(t);
    const bool same = diff_first(table, t->copy, 0, table_bytes) == table_bytes &&
                      diff_first(s->bits, t->copy + table_bytes, 0, n) == n;
    if (!same) {
        memcpy(t->copy, table, table_bytes);
        memcpy(t->copy + table_bytes, s->bits, n);
    }
    return !same;
}

tracked *track(uint32_t address, uint32_t seen, bool *captured, bool *no_memory)
{
    if (!readable(address, sizeof(screen_rec)))
        return nullptr;
    const screen_rec *s = word_screen(static_cast<qv_word>(address));
    const int32_t w = s->width, h = s->height;
    if (w < 1 || w > side_most || h < 1 || h > side_most)
        return nullptr;
    const uint32_t n = static_cast<uint32_t>(w) * static_cast<uint32_t>(h);
    if (!readable(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(s->bits)), n))
        return nullptr;
    tracked *t = nullptr, *oldest = &held.screens[0];
    for (tracked &e : held.screens) {
        if (e.record == address)
            t = &e;
        if (e.used < oldest->used)
            oldest = &e;
    }
    if (t && (t->width != w || t->height != h)) {
        free(t->copy); /* moved to another size: a new screen */
        t->copy = nullptr;
    } else if (t) {
        *captured = take_copy(t, s);
        t->used = seen;
        return t;
    } else {
        t = oldest;
        free(t->copy);
        t->copy = nullptr;
    }
    t->copy = static_cast<uint8_t *>(malloc(table_bytes + static_cast<size_t>(n)));
    if (!t->copy) {
        t->record = 0;
        *no_memory = true;
        return nullptr;
    }
    t->record = address;
    t->width = w;
    t->height = h;
    t->number = ++held.numbers;
    memcpy(t->fields, fresh_fields, sizeof t->fields);
    read_table(s, t->copy);
    memcpy(t->copy + table_bytes, s->bits, n);
    t->used = seen;
    *captured = true;
    return t;
}

int64_t delta_of(tracked *t, const screen_rec *s, uint32_t call)
{
    const uint32_t n = pixel_count(t);
    const uint64_t worst = 2ull * (table_bytes + n) + 64;
    if (worst > held.delta_room) {
        uint8_t *more = static_cast<uint8_t *>(realloc(held.delta, static_cast<size_t>(worst)));
        if (!more)
            return -1;
        held.delta = more;
        held.delta_room = static_cast<uint32_t>(worst);
    }
    uint8_t table[table_bytes];
    read_table(s, table);
    const uint8_t *now[2] = {table, s->bits};
    const uint32_t sizes[2] = {table_bytes, n}, bases[2] = {0, table_bytes};
    uint32_t len = 12, runs = 0;
    for (int part = 0; part < 2; part++) {
        uint8_t *was = t->copy + bases[part];
        const uint8_t *is = now[part];
        for (uint32_t i = diff_first(was, is, 0, sizes[part]); i < sizes[part];) {
            const uint32_t end = diff_run_end(was, is, i, sizes[part]);
            const uint32_t head[2] = {bases[part] + i, end - i};
            memcpy(held.delta + len, head, sizeof head);
            memcpy(held.delta + len + 8, is + i, end - i);
            len += 8 + (end - i);
            runs++;
            i = diff_first(was, is, end, sizes[part]);
        }
    }
    if (runs == 0)
        return 0;
    const uint32_t head[3] = {call, t->number, runs};
    memcpy(held.delta, head, sizeof head);
    return len;
}

const uint8_t *delta_bytes(void) { return held.delta; }

void apply_delta(tracked *t, uint32_t len)
{
    for (uint32_t at = 12; at < len;) {
        uint32_t head[2];
        memcpy(head, held.delta + at, sizeof head);
        memcpy(t->copy + head[0], held.delta + at + 8, head[1]);
        at += 8 + head[1];
    }
}
