/* check_recording.cpp: the recorder of the checked DLL, and the script
 * lines of each call.
 *
 * Each screen a call works on is known by its record's address and its
 * size, and keeps a copy of its colour table and pixels as the library last
 * left them. Before a call the screen is compared with that copy: a screen
 * seen for the first time, or one the host changed since, is captured
 * whole. After the call the bytes the command changed go to changes.bin,
 * tagged with the call's number, so that a replay can tell the first pixel
 * that comes out differently. Every line of a call is written after the
 * call, at once, so the script never ends in half a call.
 *
 * The screens and their copies are check_recording_screens.cpp's; the
 * folder, its files and the bound are check_recording_files.cpp's. */
#include "check_recording.h"

#include <string.h>

#include "check_log.h"
#include "check_recording_files.h"
#include "check_recording_screens.h"
#include "../base/screen.h"
#include "../window/dialog.h"

enum { text_max = 259, lines_room = 4096 };

static const char *const set_names[f_count] = {nullptr, nullptr, "pal_mode", "window_id", "redraw",
                                               "view_x", "view_y", "fore_color"};

struct script_state {
    uint32_t current; /* the screen the script's pos and set lines act on */
    uint32_t seen;    /* calls seen */
    /* the call under way */
    tracked *screen;  /* the screen it works on, or null */
    bool captured;    /* that screen goes out as a new capture first */
    const char *skip; /* why the call is kept as a comment only, or null */
    log_text call;    /* its line */
    char lines[lines_room];
    uint32_t lines_len; /* the lines before it */
};
static script_state script;

static void add_line(const char *text)
{
    const uint32_t n = static_cast<uint32_t>(strlen(text));
    if (script.lines_len + n + 1 > lines_room)
        return; /* cannot happen: a call's lines are far shorter */
    memcpy(script.lines + script.lines_len, text, n);
    script.lines_len += n;
    script.lines[script.lines_len++] = '\n';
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
    if (script.captured) {
        l.len = 0;
        l.text[0] = 0;
        put_str(l, "load-screen ");
        put_uint(l, t->number);
        put_str(l, " ");
        char name[capture_name_room];
        next_capture_name(name);
        put_str(l, name);
        add_line(l.text);
        script.current = t->number;
    }
    const int32_t now[f_count] = {s->pos_x, s->pos_y, s->pal_mode, s->window_id, s->redraw,
                                  s->view_x, s->view_y, static_cast<int32_t>(s->fore_color)};
    for (int f = 0; f < f_count; f++) {
        if (now[f] == t->fields[f] || (f == f_pos_y && now[f_pos_x] != t->fields[f_pos_x]))
            continue;
        if (script.current != t->number) {
            l.len = 0;
            l.text[0] = 0;
            put_str(l, "use ");
            put_uint(l, t->number);
            add_line(l.text);
            script.current = t->number;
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
    script.seen++;
    script.screen = nullptr;
    script.captured = false;
    script.skip = nullptr;
    script.lines_len = 0;
    log_text &l = script.call;
    l.len = 0;
    l.text[0] = 0;
    put_str(l, command_name(c.cmd));
    for (int k = 0; k < 4; k++) {
        put_str(l, " ");
        const qv_word w = c.w[k];
        if (k == 0 && reads_screen(c)) {
            bool no_memory = false;
            script.screen = track(static_cast<uint32_t>(w), script.seen, &script.captured, &no_memory);
            if (no_memory)
                recording_stop(msg_record_ends, "no memory for a copy of the screen");
            if (!recording_on())
                return;
            if (script.screen) {
                screen_lines(script.screen, word_screen(w));
                put_screen(l, script.screen->number);
                continue;
            }
            script.skip = "its screen cannot be read whole";
        } else if (k == 1 && c.cmd == cmd_dialog_setprm && c.w[0] >= 0 && c.w[0] <= 2) {
            static const uint32_t rooms[3] = {dlg_dir_size, dlg_title_size, dlg_filter_size};
            if (text_line(word_ptr<const char>(w), rooms[c.w[0]])) {
                put_str(l, "@buffer");
                continue;
            }
            script.skip = "its text cannot be written as a text line";
        } else if (k == 3 && ((c.cmd == cmd_grtn8 && w != 0) || (c.cmd == cmd_dialog && (c.w[1] == 0 || c.w[1] == 1)))) {
            put_str(l, c.cmd == cmd_grtn8 ? "@palette" : "@buffer");
            continue;
        }
        put_int(l, w);
    }
}

static void end_call(const check_call &c, int32_t result)
{
    log_text l;
    l.len = 0;
    l.text[0] = 0;
    if (script.skip) {
        put_str(l, "# not replayed, ");
        put_str(l, script.skip);
        put_str(l, ": ");
        put_call(l, c);
        put_str(l, " = ");
        put_int(l, result);
        put_str(l, "\n");
        script_out(l.text, l.len);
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
    if (script.screen && (delta = delta_of(script.screen, word_screen(c.w[0]), calls_written() + 1)) < 0) {
        recording_stop(msg_record_ends, "no memory for the changes of a call");
        return;
    }
    add_line(script.call.text);
    l.len = 0;
    l.text[0] = 0;
    put_str(l, "expect ");
    put_int(l, result);
    add_line(l.text);
    const uint64_t capture = script.captured ? capture_size(script.screen) : 0;
    if (!bound_holds(capture + script.lines_len + static_cast<uint64_t>(delta)))
        return;
    if (script.captured && !write_capture(script.screen))
        return;
    if (delta > 0)
        apply_delta(script.screen, static_cast<uint32_t>(delta));
    write_call(script.lines, script.lines_len, delta_bytes(), static_cast<uint32_t>(delta));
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
    script_out(l.text, l.len);
}

void record_begin(const check_call &c)
{
    if (!recording_on())
        return;
    recording_in_call(&c);
    begin_call(c);
    recording_in_call(nullptr);
}

void record_end(const check_call &c, int32_t result)
{
    if (!recording_on())
        return;
    recording_in_call(&c);
    end_call(c, result);
    recording_in_call(nullptr);
}

void record_refused(const check_call &c, int32_t result)
{
    if (!recording_on())
        return;
    recording_in_call(&c);
    refused_call(c, result);
    recording_in_call(nullptr);
}

void record_open(void)
{
    script = script_state();
    recording_open();
}

void record_close(void) { recording_close(); }
