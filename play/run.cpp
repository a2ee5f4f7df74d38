/* run.cpp: one screen, two buffers, and the calls of a script. */
#include "run.h"

#include <windows.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "capture_file.h"
#include "export_list.h"
#include "fault.h"
#include "picture.h"
#include "png_write.h"
#include "replay_check.h"
#include "screen.h"
#include "steps_page.h"

// Carries out checked instructions one at a time against the loaded DLL. load_commands has to come
// first, because it fills the table run_call calls through; after that run_op takes each
// instruction, from run_script or from a replay's own loop, and a status other than 0 ends the
// run. The screens, the current number, both buffers and the last result carry over from one
// instruction to the next. After a call, run_call shows the DLL's log lines and informs the steps
// page and the replay check. run_end closes the log and flushes the output.
enum { command_count = sizeof qv_export_list / sizeof qv_export_list[0] };

// Four words of 4 bytes make the 16 in the exported names. Addresses travel as int too, so this
// works only in a 32-bit program.
typedef int(__stdcall *command_fn)(int, int, int, int);
static command_fn commands[command_count];

/* The screens by number; current is the one pos, set, dump, bytes, png and
 * @screen mean. */
static play_screen *screens[max_screens + 1];
// Screen numbers start at 1, which leaves 0 free to mean "the current one" in screen_at.
static int current = 1;
// Static, so the address a script passes stays the same from call to call and what one command
// leaves here can be read by the next.
static uint8_t palette_buffer[768];
static char text_buffer[text_size];
static run_options options = {".", ".", false};
// Counts from 1 and includes answered dialogs; replay_after_call matches this number against the
// call numbers in the changes file.
static uint32_t calls;
/* the last call, for expect */
static int last_command, last_line;
static int last_result;
static char last_text[400];
/* answer R: the next qv_dialog is answered with R and the text */
static bool answer_armed;
static int32_t answer_result;

void run_setup(const run_options *o) { options = *o; }
uint32_t run_calls(void) { return calls; }

/* The checked DLL's lines about a call are shown under the call: unless
 * QV_PIX8_LOG already sends them somewhere, the DLL is loaded with it naming
 * a file of ours, read after every call. The release DLL makes no file. */
static HMODULE dll;
// The invalid handle also stands for "no echo": echo_lines and echo_close return at once when they
// find it.
static HANDLE echo = INVALID_HANDLE_VALUE;
static char echo_path[MAX_PATH];

static void echo_open(const char *dll_path)
{
    char dir[MAX_PATH];
    // When the variable is already set, or there is no temporary folder, the DLL is loaded as it
    // is and echo stays closed. Otherwise dir now holds the temporary folder, used just below.
    if (GetEnvironmentVariableA("QV_PIX8_LOG", dir, sizeof dir) > 0 || !GetTempPathA(sizeof dir, dir)) {
        dll = LoadLibraryA(dll_path);
        return;
    }
    snprintf(echo_path, sizeof echo_path, "%sqv_play_%lu.log", dir, GetCurrentProcessId());
    // Removes a file left under the same process number; its old lines would otherwise be shown,
    // even with a DLL that makes no log.
    DeleteFileA(echo_path);
    SetEnvironmentVariableA("QV_PIX8_LOG", echo_path);
    dll = LoadLibraryA(dll_path);
    // The variable is set only while the DLL loads, so the DLL has to pick the name up during
    // loading.
    SetEnvironmentVariableA("QV_PIX8_LOG", nullptr);
    // Sharing must allow writing, as the DLL may still have the file open. OPEN_EXISTING makes
    // this fail when the DLL made no file, which leaves echo closed.
    echo = CreateFileA(echo_path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, 0, nullptr);
}

/* echo_lines: what the DLL wrote since the last look, each line marked
 * with the script's line number (or "end" for what unloading writes). */
static void echo_lines(const char *mark)
{
    if (echo == INVALID_HANDLE_VALUE)
        return;
    // Static, because a read may end in the middle of a line; the piece waits here until a later
    // look brings the rest.
    static char pending[1024];
    static DWORD have;
    DWORD got = 0;
    // One byte is always kept back for the zero that strstr needs.
    while (ReadFile(echo, pending + have, sizeof pending - 1 - have, &got, nullptr) && got > 0) {
        have += got;
        pending[have] = 0;
        char *start = pending, *end;
        while ((end = strstr(start, "\r\n")) != nullptr) {
            *end = 0;
            printf("%s:   %s\n", mark, start);
            start = end + 2;
        }
        // What remains is the unfinished line. With 12 bytes "line one\r\nab", start ends up at 10
        // and have becomes 2.
        have = (DWORD)(pending + have - start);
        memmove(pending, start, have);
        // A full buffer leaves room for 0 bytes, so no later read could get anything; emptying it
        // lets the following lines through.
        if (have == sizeof pending - 1)
            have = 0; /* a line longer than the DLL ever writes */
    }
}

static void echo_close(void)
{
    if (echo == INVALID_HANDLE_VALUE)
        return;
    // Has to precede the last echo_lines, which shows what unloading wrote. The pointers in
    // commands are no longer valid after this, so no call may follow.
    FreeLibrary(dll); /* it writes a count of lines it left out */
    echo_lines("end");
    CloseHandle(echo);
    DeleteFileA(echo_path);
    echo = INVALID_HANDLE_VALUE;
}

bool load_commands(const char *dll_path)
{
    echo_open(dll_path);
    if (!dll) {
        fprintf(stderr, "cannot load %s\n", dll_path);
        return false;
    }
    for (int i = 0; i < command_count; i++) {
        char decorated[64];
        // qv_dialog, for example, is looked up as _qv_dialog@16, the decorated form of a 32-bit
        // stdcall function with 16 bytes of arguments.
        snprintf(decorated, sizeof decorated, "_%s@16", qv_export_list[i].name);
        commands[i] = (command_fn)(void *)GetProcAddress(dll, decorated);
        // A single missing export refuses the whole DLL, which is why run_call can use commands
        // without testing for null.
        if (!commands[i]) {
            fprintf(stderr, "%s does not export %s\n", dll_path, decorated);
            return false;
        }
    }
    return true;
}

// Gives null for a number under which no screen has been made, so callers that use the result
// directly need the screen to exist.
static play_screen *screen_at(int n) { return screens[n ? n : current]; }

// Turns a script word into what the command receives: a plain number as it is, the named words as
// the address of the screen's record or of a static buffer. It is worked out at the time of the
// call, so @screen follows the latest use or load.
static int word_value(const word *w)
{
    switch (w->kind) {
    case word_screen: return QV_WORD(&screen_at(w->value)->rec);
    case word_palette: return QV_WORD(palette_buffer);
    case word_buffer: return QV_WORD(text_buffer);
    default: return w->value;
    }
}

/* call_text: "NAME W1 W2 W3 W4" as the script wrote it. */
static void call_text(const op *o, char *out, size_t size)
{
    // Indexed by the kind of word, so the order here must match the order of those kinds.
    static const char *const names[] = {"", "@screen", "@palette", "@buffer"};
    int n = snprintf(out, size, "%s", qv_export_list[o->command].name);
    for (int i = 0; i < 4; i++) {
        const word *w = &o->words[i];
        // Printed as signed: a word written as 0xFFFFFFFF appears as -1.
        if (w->kind == word_number)
            n += snprintf(out + n, size - n, " %d", (int)w->value);
        else if (w->kind == word_screen && w->value)
            n += snprintf(out + n, size - n, " @screen%d", (int)w->value);
        else
            n += snprintf(out + n, size - n, " %s", names[w->kind]);
    }
}

static void set_field(int field, int32_t v)
{
    qv_screen_rec *r = &screen_at(0)->rec;
    switch (field) {
    case field_pal_mode: r->pal_mode = v; break;
    // The value is cut to the field's width: 200 is stored as -56 here, and 40000 in redraw as
    // -25536.
    case field_window_id: r->window_id = (signed char)v; break;
    case field_redraw: r->redraw = (short)v; break;
    case field_view_x: r->view_x = v; break;
    case field_view_y: r->view_y = v; break;
    case field_fore_color: r->fore_color = (unsigned)v; break;
    }
}

// y counts from the top row; the offset macro turns it into a place in the bits, whose rows run
// bottom-up.
static const uint8_t &pixel(int x, int y)
{
    const qv_screen_rec *r = &screen_at(0)->rec;
    return r->bits[QV_PIXEL_OFFSET(r->width, r->height, x, y)];
}

static bool write_picture(const op *o, const char *out_dir)
{
    char path[MAX_PATH];
    // A name such as \p.png or C:\p.png is used as it stands, while p.png goes below out_dir.
    // Testing the first character keeps text[1] from being read when the name is empty.
    bool absolute = o->text[0] == '/' || o->text[0] == '\\' || (o->text[0] && o->text[1] == ':');
    snprintf(path, sizeof path, "%s%s%s", absolute ? "" : out_dir, absolute ? "" : "/", o->text);
    picture p;
    const play_screen *screen = screen_at(0);
    draw_picture(&p, screen->rec.width, screen->rec.height, screen->rec.bits, screen->table, o->n[0]);
    if (!write_png_rgb(path, p.w, p.h, p.rgb.data())) {
        fprintf(stderr, "line %d: cannot write %s\n", o->line, path);
        return false;
    }
    printf("line %d: png %s scale %d, %d x %d\n", o->line, o->text, (int)o->n[0], p.w, p.h);
    return true;
}

/* load_screen: screen n from a capture file. A screen of the same size
 * keeps its record and takes the capture's pixels and colours; otherwise a
 * fresh one is made. */
static int load_screen(const op *o)
{
    char path[MAX_PATH];
    snprintf(path, sizeof path, "%s/%s", options.base_dir, o->text);
    static capture c;
    const char *why = "";
    if (!read_capture(path, &c, &why)) {
        fprintf(stderr, "line %d: cannot load %s: %s\n", o->line, o->text, why);
        return 3;
    }
    const int n = o->n[0];
    // A reference into the table, so that clearing or replacing s below changes the screen's slot
    // itself.
    play_screen *&s = screens[n];
    if (s && (s->rec.width != c.width || s->rec.height != c.height)) {
        screen_free(s);
        free(s);
        s = nullptr;
    }
    if (!s) {
        s = (play_screen *)calloc(1, sizeof *s);
        if (!s || !dib_screen_make(s, c.width, c.height, (const RGBQUAD *)c.body.data())) {
            fprintf(stderr, "line %d: cannot make a %d x %d screen\n", o->line, (int)c.width, (int)c.height);
            return 3;
        }
    } else {
        dib_screen_set_colours(s, (const RGBQUAD *)c.body.data());
    }
    // The colours come first in the body and the pixels after them, in the same order as in
    // memory, so one copy is enough.
    memcpy(s->rec.bits, c.body.data() + capture_table, (size_t)c.width * c.height);
    current = n;
    // The expected bytes start out equal to the screen just loaded; later change records are
    // applied on top of them.
    replay_loaded(n, c.body.data(), c.width, c.height);
    steps_loaded(n, s);
    return 0;
}

/* run_call: the call, or for qv_dialog after an answer line, the recorded
 * answer handed back without a dialog. */
static int run_call(const op *o)
{
    int words[4];
    for (int i = 0; i < 4; i++)
        words[i] = word_value(&o->words[i]);
    call_text(o, last_text, sizeof last_text);
    int result;
    if (answer_armed && strcmp(qv_export_list[o->command].name, "qv_dialog") == 0) {
        // An answer serves one dialog only. Other commands in between leave it waiting.
        answer_armed = false;
        result = answer_result;
        char *path = (char *)(uintptr_t)(uint32_t)words[3];
        // A plain number is not the address of one of the buffers here, so nothing is written
        // through it.
        if (o->words[3].kind != word_number) {
            // The detour through chosen matters when the fourth word is @buffer: source and target
            // are then the same memory, which memcpy does not allow. It also fills the rest of the
            // target with zeros after the text.
            char chosen[text_size] = {};
            strcpy(chosen, text_buffer);
            memcpy(path, chosen, text_size);
        }
        printf("line %d: %s answered from the recording: %d, \"%s\"\n", o->line, last_text, result, text_buffer);
    } else {
        fault_call_begins(o->line, qv_export_list[o->command].name);
        result = commands[o->command](words[0], words[1], words[2], words[3]);
        fault_call_ends();
    }
    // Raised before the replay check, so the first call is number 1 there.
    calls++;
    // Remembered even when nothing is printed, since an expect that follows looks at this call.
    last_command = o->command;
    last_line = o->line;
    last_result = result;
    if (!options.quiet)
        printf("line %d: %s = %d\n", o->line, last_text, result);
    char mark[24];
    snprintf(mark, sizeof mark, "line %d", o->line);
    echo_lines(mark);
    // Only the first word decides which screen is checked: @screen3 gives 3, a bare @screen the
    // current number, and anything else 0, for which no screen is compared.
    const int n = o->words[0].kind == word_screen ? (o->words[0].value ? o->words[0].value : current) : 0;
    // The page hears of the call before the check, so that steps_failed comes after the step it
    // belongs to.
    steps_after_call(n, n ? screens[n] : nullptr, o->line, last_text, result);
    if (!replay_after_call(calls, n, n ? screens[n] : nullptr, o->line, last_text)) {
        steps_failed(replay_expected(n));
        return 5;
    }
    return 0;
}

/* expect: the last call's result against the recorded one. A hit test
 * depends on which window the host had active, which a replay cannot
 * have, so it is noted, not compared. */
static int expect(const op *o)
{
    if (last_result == o->n[0])
        return 0;
    if (strcmp(qv_export_list[last_command].name, "qv_btnchk") == 0) {
        printf("line %d: %s = %d, recorded %d: a hit test depends on the host's active window; not compared\n",
               last_line, last_text, last_result, (int)o->n[0]);
        return 0;
    }
    printf("line %d: %s = %d, recorded %d\n", last_line, last_text, last_result, (int)o->n[0]);
    // Null, because it is the result that differs and there are no expected pixels to show.
    steps_failed(nullptr);
    return 5;
}

// Returns 0 to go on, 3 when the instruction could not be carried out and 5 when a replay differs.
// The drawing position, set and the output instructions use the current screen without a test, so
// one must have been made or loaded before them.
int run_op(const op *o)
{
    play_screen *screen = screen_at(0);
    const qv_screen_rec *r = screen ? &screen->rec : nullptr;
    switch (o->kind) {
    case op_screen:
        // A screen made anew keeps its block and only its contents are released, so its record
        // stays at the same address.
        if (screen)
            screen_free(screen);
        else
            screen = screens[current] = (play_screen *)calloc(1, sizeof *screen);
        if (!screen || !screen_make(screen, o->n[0], o->n[1], o->field, o->n[2])) {
            fprintf(stderr, "line %d: cannot make a %d x %d screen\n", o->line, (int)o->n[0], (int)o->n[1]);
            // Clearing the slot along with the block keeps later instructions from finding a
            // screen that was never finished.
            free(screen);
            screens[current] = nullptr;
            return 3;
        }
        break;
    case op_load: return load_screen(o);
    case op_use: current = o->n[0]; break;
    case op_changes: {
        char path[MAX_PATH];
        snprintf(path, sizeof path, "%s/%s", options.base_dir, o->text);
        long records = 0;
        if (!replay_open_changes(path, &records)) {
            fprintf(stderr, "line %d: cannot read the changes file %s\n", o->line, o->text);
            return 3;
        }
        steps_expect_total(records);
        break;
    }
    case op_expect: return expect(o);
    case op_answer:
        answer_armed = true;
        answer_result = o->n[0];
        break;
    case op_pos:
        screen->rec.pos_x = o->n[0];
        screen->rec.pos_y = o->n[1];
        break;
    case op_set: set_field(o->field, o->n[0]); break;
    // No length is tested here: the text has to fit text_buffer together with its ending zero.
    case op_text: strcpy(text_buffer, o->text); break;
    case op_call: return run_call(o);
    case op_dump:
        printf("line %d: dump %d x %d\n", o->line, r->width, r->height);
        for (int y = 0; y < r->height; y++) {
            for (int x = 0; x < r->width; x++)
                printf(" %02x", pixel(x, y));
            printf("\n");
        }
        break;
    case op_bytes:
        printf("line %d: bytes", o->line);
        // Memory order puts the bottom row first, the reverse of dump: a 3 x 2 screen prints the
        // three pixels of its lower row, then those of the upper one.
        for (int i = 0; i < r->width * r->height; i++)
            printf(" %02x", r->bits[i]);
        printf("\n");
        break;
    case op_png:
        if (!write_picture(o, options.out_dir))
            return 3;
        break;
    }
    return 0;
}

int run_script(const script *s, const char *out_dir)
{
    // Only the output folder is replaced; the base folder stays the current one and results are
    // printed.
    options.out_dir = out_dir;
    int status = 0;
    for (int k = 0; k < s->op_count && status == 0; k++)
        status = run_op(&s->ops[k]);
    // Reached after a failed instruction too, so the DLL's last lines are still shown and the
    // temporary log is deleted.
    run_end();
    return status;
}

void run_end(void)
{
    echo_close();
    fflush(stdout);
}
