/* check_recording.cpp: the recorder of the checked DLL.
 *
 * Each screen a call works on is known by its record's address and its
 * size, and keeps a copy of its colour table and pixels as the library last
 * left them. Before a call the screen is compared with that copy: a screen
 * seen for the first time, or one the host changed since, is captured
 * whole. After the call the bytes the command changed go to changes.bin,
 * tagged with the call's number, so that a replay can tell the first pixel
 * that comes out differently. Every line of a call is written after the
 * call, at once, so the script never ends in half a call. */
#include "check_recording.h"

#include <stdlib.h>
#include <string.h>

#include "check_diff.h"
#include "check_log.h"
#include "check_memory.h"
#include "../plat/plat.h"
#include "../base/screen.h"
#include "../window/dialog.h"

/* The recorder's memory comes straight from the C heap rather than through
 * the library's heap routines, so that a test's failing allocation is
 * always one of the library's own. */

enum {
    dir_room = 400,
    path_room = 520,
    tracked_max = 16,
    table_bytes = 1024,
    text_max = 259,
    lines_room = 4096,
    side_most = 32767,
    capture_header = 16,
    stop_room = 160
};

/* The record fields a command reads that the script sets, in the order of
 * the lines: pos X Y first, then one set line each. */
enum { f_pos_x, f_pos_y, f_pal_mode, f_window_id, f_redraw, f_view_x, f_view_y, f_fore_color, f_count };
static const char *const set_names[f_count] = {nullptr, nullptr, "pal_mode", "window_id", "redraw",
                                               "view_x", "view_y", "fore_color"};
/* What a screen the playground loads starts with. */
static const int32_t fresh_fields[f_count] = {0, 0, 1, 0, 0, 0, 0, 0};

struct tracked {
    uint32_t record; /* the record's address; 0 for a free entry */
    int32_t width, height;
    uint32_t number;         /* @screenN of the script */
    uint8_t *copy;           /* colour table, then pixels, as the library last left them */
    int32_t fields[f_count]; /* the record's fields as the script last set them */
    uint32_t used;           /* the call that last worked on it, for reuse of the oldest */
};

struct recorder {
    bool on;
    plat_handle script, changes;
    char dir[dir_room];
    uint64_t written, bound;
    uint32_t calls;    /* call lines written: the tag of their changes */
    uint32_t captures; /* capture files written */
    uint32_t numbers;  /* screen numbers given out */
    uint32_t current;  /* the screen the script's pos and set lines act on */
    uint32_t seen;     /* calls seen */
    tracked screens[tracked_max];
    /* the call under way */
    tracked *screen;  /* the screen it works on, or null */
    bool captured;    /* that screen goes out as a new capture first */
    const char *skip; /* why the call is kept as a comment only, or null */
    log_text call;    /* its line */
    char lines[lines_room];
    uint32_t lines_len; /* the lines before it */
    uint8_t *delta;
    uint32_t delta_room;
};
static recorder rec;

static void add_line(const char *text)
{
    const uint32_t n = static_cast<uint32_t>(strlen(text));
    if (rec.lines_len + n + 1 > lines_room)
        return; /* cannot happen: a call's lines are far shorter */
    memcpy(rec.lines + rec.lines_len, text, n);
    rec.lines_len += n;
    rec.lines[rec.lines_len++] = '\n';
}

/* The call under way, named in the recorder's own log lines; null while
 * the DLL loads and unloads. */
static const check_call *now_call;

static void say(msg_kind kind, const char *what, const char *detail)
{
    log_text t;
    log_start(t, kind, now_call ? now_call->caller : 0);
    if (now_call) {
        put_call(t, *now_call);
        put_str(t, ": ");
    }
    put_str(t, what);
    put_str(t, detail);
    log_message(t);
}

static void close_all(void)
{
    if (rec.script)
        plat_file_close(rec.script);
    if (rec.changes)
        plat_file_close(rec.changes);
    for (tracked &t : rec.screens)
        free(t.copy);
    free(rec.delta);
    rec = recorder();
}

/* stop: the recording ends here, with a last comment in the script and one
 * log line saying why. */
static void stop(msg_kind kind, const char *why)
{
    log_text t;
    t.len = 0;
    t.text[0] = 0;
    put_str(t, "# the recording stops here: ");
    put_str(t, why);
    put_str(t, "\n");
    if (t.len > stop_room)
        t.len = stop_room;
    plat_file_write(rec.script, t.text, t.len);
    t.len = 0;
    t.text[0] = 0;
    put_str(t, "the recording into ");
    put_str(t, rec.dir);
    put_str(t, " stops after ");
    put_uint(t, rec.calls);
    put_str(t, " calls: ");
    put_str(t, why);
    say(kind, t.text, "");
    close_all();
}

static bool write_out(plat_handle f, const void *data, uint32_t n)
{
    if (plat_file_write(f, data, n)) {
        rec.written += n;
        return true;
    }
    stop(msg_record_ends, "a write failed (is the disk full?)");
    return false;
}

static void file_path(char *out, const char *name)
{
    log_text t;
    t.len = 0;
    t.text[0] = 0;
    put_str(t, rec.dir);
    put_str(t, "\\");
    put_str(t, name);
    memcpy(out, t.text, t.len + 1);
}

static uint64_t read_limit(void)
{
    char v[16];
    const uint32_t n = plat_get_env("QV_PIX8_RECORD_LIMIT", v, sizeof v);
    uint64_t mib = 0;
    bool ok = n > 0 && n < sizeof v;
    for (uint32_t i = 0; ok && i < n; i++) {
        ok = v[i] >= '0' && v[i] <= '9';
        mib = mib * 10 + static_cast<uint64_t>(v[i] - '0');
    }
    ok = ok && mib >= 1 && mib <= 1048576;
    if (n > 0 && !ok)
        say(msg_record_limit, "QV_PIX8_RECORD_LIMIT is not a number of MiB from 1 to 1048576; the bound stays at 256 MiB",
            "");
    return (ok ? mib : static_cast<uint64_t>(record_default_mib)) << 20;
}

void record_open(void)
{
    rec = recorder();
    const uint32_t n = plat_get_env("QV_PIX8_RECORD", rec.dir, sizeof rec.dir);
    if (n == 0)
        return;
    if (n >= sizeof rec.dir) {
        rec = recorder();
        say(msg_record_folder, "the folder QV_PIX8_RECORD names is longer than 399 characters; nothing is recorded", "");
        return;
    }
    rec.bound = read_limit();
    char path[path_room];
    if (plat_make_dir(rec.dir)) {
        file_path(path, "script.qvs");
        rec.script = plat_file_create(path);
        file_path(path, "changes.bin");
        rec.changes = rec.script ? plat_file_create(path) : 0;
    }
    if (!rec.changes) {
        char dir[dir_room];
        memcpy(dir, rec.dir, sizeof dir);
        close_all();
        say(msg_record_folder, "nothing is recorded: cannot write into ", dir);
        return;
    }
    rec.on = true;
    static const char head[] = "# qv_pix8 recording: qv_play replays this folder call by call\nchanges changes.bin\n";
    static const uint8_t changes_head[8] = {'Q', 'V', 'C', 'H', 1, 0, 0, 0};
    if (write_out(rec.script, head, sizeof head - 1))
        write_out(rec.changes, changes_head, sizeof changes_head);
}

void record_close(void)
{
    if (!rec.on)
        return;
    log_text t;
    t.len = 0;
    t.text[0] = 0;
    put_str(t, "# the end of the recording: ");
    put_uint(t, rec.calls);
    put_str(t, " calls, ");
    put_uint(t, rec.captures);
    put_str(t, " captures\n");
    write_out(rec.script, t.text, t.len);
    close_all();
}

/* reads_screen: the command follows word 1 to a screen record on this
 * call; the window commands do so only in the modes that use the window. */
static bool reads_screen(const check_call &c)
{
    switch (c.cmd) {
    case cmd_circle8: case cmd_cpset8: case cmd_drop8_updat: case cmd_fill8: case cmd_gkeep8: case cmd_grot8:
    case cmd_grtn8: case cmd_invbtn: case cmd_line8: case cmd_pdrop8: case cmd_pget8: case cmd_pset8:
    case cmd_seek_resid: case cmd_soquare8:
        return true;
    case cmd_show_win: return c.w[1] == 0 || c.w[1] == 1;
    case cmd_tscreen: return c.w[1] == 0 || c.w[1] == 4;
    default: return false;
    }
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

static uint32_t pixel_count(const tracked *t) { return static_cast<uint32_t>(t->width) * static_cast<uint32_t>(t->height); }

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

/* track: the screen of the record at address, captured when it is new or
 * the host changed it; null when it cannot be read whole. */
static tracked *track(uint32_t address)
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
    tracked *t = nullptr, *oldest = &rec.screens[0];
    for (tracked &e : rec.screens) {
        if (e.record == address)
            t = &e;
        if (e.used < oldest->used)
            oldest = &e;
    }
    if (t && (t->width != w || t->height != h)) {
        free(t->copy); /* moved to another size: a new screen */
        t->copy = nullptr;
    } else if (t) {
        rec.captured = take_copy(t, s);
        t->used = rec.seen;
        return t;
    } else {
        t = oldest;
        free(t->copy);
        t->copy = nullptr;
    }
    t->copy = static_cast<uint8_t *>(malloc(table_bytes + static_cast<size_t>(n)));
    if (!t->copy) {
        t->record = 0;
        stop(msg_record_ends, "no memory for a copy of the screen");
        return nullptr;
    }
    t->record = address;
    t->width = w;
    t->height = h;
    t->number = ++rec.numbers;
    memcpy(t->fields, fresh_fields, sizeof t->fields);
    read_table(s, t->copy);
    memcpy(t->copy + table_bytes, s->bits, n);
    t->used = rec.seen;
    rec.captured = true;
    return t;
}

/* capture_name: "screen-000012.qvsc" for the twelfth capture. */
enum { capture_name_room = 20 };
static void capture_name(char *out, uint32_t k)
{
    memcpy(out, "screen-000000.qvsc", capture_name_room - 1);
    out[capture_name_room - 1] = 0;
    for (int i = 12; i >= 7; i--, k /= 10)
        out[i] = static_cast<char>('0' + k % 10);
}

static void put_screen(log_text &t, uint32_t number)
{
    put_str(t, "@screen");
    put_uint(t, number);
}

/* screen_lines: load-screen when captured, then use, pos and set where the
 * record's fields differ from what the script last set. */
static void screen_lines(tracked *t, const screen_rec *s)
{
    log_text l;
    if (rec.captured) {
        l.len = 0;
        l.text[0] = 0;
        put_str(l, "load-screen ");
        put_uint(l, t->number);
        put_str(l, " ");
        char name[capture_name_room];
        capture_name(name, rec.captures + 1);
        put_str(l, name);
        add_line(l.text);
        rec.current = t->number;
    }
    const int32_t now[f_count] = {s->pos_x, s->pos_y, s->pal_mode, s->window_id, s->redraw,
                                  s->view_x, s->view_y, static_cast<int32_t>(s->fore_color)};
    for (int f = 0; f < f_count; f++) {
        if (now[f] == t->fields[f] || (f == f_pos_y && now[f_pos_x] != t->fields[f_pos_x]))
            continue;
        if (rec.current != t->number) {
            l.len = 0;
            l.text[0] = 0;
            put_str(l, "use ");
            put_uint(l, t->number);
            add_line(l.text);
            rec.current = t->number;
        }
        l.len = 0;
        l.text[0] = 0;
        if (f <= f_pos_y) {
            put_str(l, "pos ");
            put_int(l, now[f_pos_x]);
            put_str(l, " ");
            put_int(l, now[f_pos_y]);
        } else {
            put_str(l, "set ");
            put_str(l, set_names[f]);
            put_str(l, " ");
            if (f == f_fore_color)
                put_hex(l, static_cast<uint32_t>(now[f]));
            else
                put_int(l, now[f]);
        }
        add_line(l.text);
    }
    memcpy(t->fields, now, sizeof now);
}

/* text_line: "text S" for a string a script line can hold whole: printable
 * ASCII without '#', no blank at either end, at most 259 characters. */
static bool text_line(const char *s, uint32_t room)
{
    uint32_t n = 0;
    while (n < room - 1 && n <= text_max && s[n])
        n++;
    if (n > text_max || (n > 0 && (s[0] == ' ' || s[n - 1] == ' ')))
        return false;
    for (uint32_t i = 0; i < n; i++)
        if (s[i] < 0x20 || s[i] > 0x7E || s[i] == '#')
            return false;
    log_text l;
    l.len = 0;
    l.text[0] = 0;
    put_str(l, "text");
    if (n > 0) {
        put_str(l, " ");
        memcpy(l.text + l.len, s, n);
        l.len += n;
        l.text[l.len] = 0;
    }
    add_line(l.text);
    return true;
}

static void begin_call(const check_call &c)
{
    rec.seen++;
    rec.screen = nullptr;
    rec.captured = false;
    rec.skip = nullptr;
    rec.lines_len = 0;
    log_text &l = rec.call;
    l.len = 0;
    l.text[0] = 0;
    put_str(l, command_name(c.cmd));
    for (int k = 0; k < 4; k++) {
        put_str(l, " ");
        const qv_word w = c.w[k];
        if (k == 0 && reads_screen(c)) {
            rec.screen = track(static_cast<uint32_t>(w));
            if (!rec.on)
                return;
            if (rec.screen) {
                screen_lines(rec.screen, word_screen(w));
                put_screen(l, rec.screen->number);
                continue;
            }
            rec.skip = "its screen cannot be read whole";
        } else if (k == 1 && c.cmd == cmd_dialog_setprm && c.w[0] >= 0 && c.w[0] <= 2) {
            static const uint32_t rooms[3] = {dlg_dir_size, dlg_title_size, dlg_filter_size};
            if (text_line(word_ptr<const char>(w), rooms[c.w[0]])) {
                put_str(l, "@buffer");
                continue;
            }
            rec.skip = "its text cannot be written as a text line";
        } else if (k == 3 && ((c.cmd == cmd_grtn8 && w != 0) || (c.cmd == cmd_dialog && (c.w[1] == 0 || c.w[1] == 1)))) {
            put_str(l, c.cmd == cmd_grtn8 ? "@palette" : "@buffer");
            continue;
        }
        put_int(l, w);
    }
}

/* delta_of: the runs where the screen now differs from its copy, as a
 * changes record; the record's length, 0 when nothing changed, or -1
 * without memory for it. The copy stays as it was until apply_delta, since
 * a capture of it may still have to go out. */
static int64_t delta_of(tracked *t, const screen_rec *s)
{
    const uint32_t n = pixel_count(t);
    const uint64_t worst = 2ull * (table_bytes + n) + 64;
    if (worst > rec.delta_room) {
        uint8_t *more = static_cast<uint8_t *>(realloc(rec.delta, static_cast<size_t>(worst)));
        if (!more)
            return -1;
        rec.delta = more;
        rec.delta_room = static_cast<uint32_t>(worst);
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
            memcpy(rec.delta + len, head, sizeof head);
            memcpy(rec.delta + len + 8, is + i, end - i);
            len += 8 + (end - i);
            runs++;
            i = diff_first(was, is, end, sizes[part]);
        }
    }
    if (runs == 0)
        return 0;
    const uint32_t head[3] = {rec.calls + 1, t->number, runs};
    memcpy(rec.delta, head, sizeof head);
    return len;
}

static void apply_delta(tracked *t, uint32_t len)
{
    for (uint32_t at = 12; at < len;) {
        uint32_t head[2];
        memcpy(head, rec.delta + at, sizeof head);
        memcpy(t->copy + head[0], rec.delta + at + 8, head[1]);
        at += 8 + head[1];
    }
}

/* write_capture: the screen's copy as a capture file: "QVSC", version 1,
 * width and height (32-bit little-endian), then the 1024 bytes of the
 * colour table and the pixels in memory order. */
static bool write_capture(const tracked *t)
{
    char name[capture_name_room], path[path_room];
    capture_name(name, rec.captures + 1);
    file_path(path, name);
    const plat_handle f = plat_file_create(path);
    if (!f) {
        stop(msg_record_ends, "a capture file cannot be made");
        return false;
    }
    const uint32_t head[4] = {0x43535651u /* "QVSC" */, 1, static_cast<uint32_t>(t->width),
                              static_cast<uint32_t>(t->height)};
    const bool ok = write_out(f, head, sizeof head) && write_out(f, t->copy, table_bytes + pixel_count(t));
    plat_file_close(f);
    rec.captures += ok;
    return ok;
}

static void end_call(const check_call &c, int32_t result)
{
    log_text l;
    l.len = 0;
    l.text[0] = 0;
    if (rec.skip) {
        put_str(l, "# not replayed, ");
        put_str(l, rec.skip);
        put_str(l, ": ");
        put_call(l, c);
        put_str(l, " = ");
        put_int(l, result);
        put_str(l, "\n");
        write_out(rec.script, l.text, l.len);
        return;
    }
    if (c.cmd == cmd_dialog && (c.w[1] == 0 || c.w[1] == 1)) {
        if (!text_line(word_ptr<const char>(c.w[3]), text_max + 2)) {
            add_line("# the chosen path cannot be written as a text line: the replay hands back an empty one");
            add_line("text");
        }
        put_str(l, "answer ");
        put_int(l, result);
        add_line(l.text);
    }
    int64_t delta = 0;
    if (rec.screen && (delta = delta_of(rec.screen, word_screen(c.w[0]))) < 0) {
        stop(msg_record_ends, "no memory for the changes of a call");
        return;
    }
    add_line(rec.call.text);
    l.len = 0;
    l.text[0] = 0;
    put_str(l, "expect ");
    put_int(l, result);
    add_line(l.text);
    const uint64_t capture = rec.captured ? capture_header + table_bytes + pixel_count(rec.screen) : 0;
    /* room is kept for the line that says the recording stops */
    if (rec.written + capture + rec.lines_len + static_cast<uint64_t>(delta) + stop_room > rec.bound) {
        l.len = 0;
        l.text[0] = 0;
        put_str(l, "it reached its bound of ");
        put_uint(l, rec.bound >> 20);
        put_str(l, " MiB (QV_PIX8_RECORD_LIMIT)");
        stop(msg_record_bound, l.text);
        return;
    }
    if (rec.captured && !write_capture(rec.screen))
        return;
    if (delta > 0)
        apply_delta(rec.screen, static_cast<uint32_t>(delta));
    rec.calls++;
    if (write_out(rec.script, rec.lines, rec.lines_len) && delta > 0)
        write_out(rec.changes, rec.delta, static_cast<uint32_t>(delta));
}

static void refused_call(const check_call &c, int32_t result)
{
    log_text l;
    l.len = 0;
    l.text[0] = 0;
    put_str(l, "# refused, not replayed: ");
    put_call(l, c);
    put_str(l, " = ");
    put_int(l, result);
    put_str(l, "\n");
    write_out(rec.script, l.text, l.len);
}

void record_begin(const check_call &c)
{
    if (!rec.on)
        return;
    now_call = &c;
    begin_call(c);
    now_call = nullptr;
}

void record_end(const check_call &c, int32_t result)
{
    if (!rec.on)
        return;
    now_call = &c;
    end_call(c, result);
    now_call = nullptr;
}

void record_refused(const check_call &c, int32_t result)
{
    if (!rec.on)
        return;
    now_call = &c;
    refused_call(c, result);
    now_call = nullptr;
}
