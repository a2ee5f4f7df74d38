/* run.cpp: one screen, two buffers, and the calls of a script. */
#include "run.h"

#include <windows.h>

#include <stdio.h>
#include <string.h>

#include "export_list.h"
#include "fault.h"
#include "picture.h"
#include "png_write.h"
#include "screen.h"

enum { command_count = sizeof qv_export_list / sizeof qv_export_list[0] };

typedef int(__stdcall *command_fn)(int, int, int, int);
static command_fn commands[command_count];

static play_screen screen;
static bool have_screen;
static uint8_t palette_buffer[768];
static char text_buffer[text_size];

/* The checked DLL's lines about a call are shown under the call: unless
 * QV_PIX8_LOG already sends them somewhere, the DLL is loaded with it naming
 * a file of ours, read after every call. The release DLL makes no file. */
static HMODULE dll;
static HANDLE echo = INVALID_HANDLE_VALUE;
static char echo_path[MAX_PATH];

static void echo_open(const char *dll_path)
{
    char dir[MAX_PATH];
    if (GetEnvironmentVariableA("QV_PIX8_LOG", dir, sizeof dir) > 0 || !GetTempPathA(sizeof dir, dir)) {
        dll = LoadLibraryA(dll_path);
        return;
    }
    snprintf(echo_path, sizeof echo_path, "%sqv_play_%lu.log", dir, GetCurrentProcessId());
    DeleteFileA(echo_path);
    SetEnvironmentVariableA("QV_PIX8_LOG", echo_path);
    dll = LoadLibraryA(dll_path);
    SetEnvironmentVariableA("QV_PIX8_LOG", nullptr);
    echo = CreateFileA(echo_path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, 0, nullptr);
}

/* echo_lines: what the DLL wrote since the last look, each line marked
 * with the script's line number (or "end" for what unloading writes). */
static void echo_lines(const char *mark)
{
    if (echo == INVALID_HANDLE_VALUE)
        return;
    static char pending[1024];
    static DWORD have;
    DWORD got = 0;
    while (ReadFile(echo, pending + have, sizeof pending - 1 - have, &got, nullptr) && got > 0) {
        have += got;
        pending[have] = 0;
        char *start = pending, *end;
        while ((end = strstr(start, "\r\n")) != nullptr) {
            *end = 0;
            printf("%s:   %s\n", mark, start);
            start = end + 2;
        }
        have = (DWORD)(pending + have - start);
        memmove(pending, start, have);
        if (have == sizeof pending - 1)
            have = 0; /* a line longer than the DLL ever writes */
    }
}

static void echo_close(void)
{
    if (echo == INVALID_HANDLE_VALUE)
        return;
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
        snprintf(decorated, sizeof decorated, "_%s@16", qv_export_list[i].name);
        commands[i] = (command_fn)(void *)GetProcAddress(dll, decorated);
        if (!commands[i]) {
            fprintf(stderr, "%s does not export %s\n", dll_path, decorated);
            return false;
        }
    }
    return true;
}

static int word_value(const word *w)
{
    switch (w->kind) {
    case word_screen: return QV_WORD(&screen.rec);
    case word_palette: return QV_WORD(palette_buffer);
    case word_buffer: return QV_WORD(text_buffer);
    default: return w->value;
    }
}

static void print_word(const word *w)
{
    static const char *const names[] = {"", "@screen", "@palette", "@buffer"};
    if (w->kind == word_number)
        printf(" %d", (int)w->value);
    else
        printf(" %s", names[w->kind]);
}

static void set_field(int field, int32_t v)
{
    qv_screen_rec *r = &screen.rec;
    switch (field) {
    case field_pal_mode: r->pal_mode = v; break;
    case field_window_id: r->window_id = (signed char)v; break;
    case field_redraw: r->redraw = (short)v; break;
    case field_view_x: r->view_x = v; break;
    case field_view_y: r->view_y = v; break;
    case field_fore_color: r->fore_color = (unsigned)v; break;
    }
}

static const uint8_t &pixel(int x, int y)
{
    const qv_screen_rec *r = &screen.rec;
    return r->bits[QV_PIXEL_OFFSET(r->width, r->height, x, y)];
}

static bool write_picture(const op *o, const char *out_dir)
{
    char path[MAX_PATH];
    bool absolute = o->text[0] == '/' || o->text[0] == '\\' || (o->text[0] && o->text[1] == ':');
    snprintf(path, sizeof path, "%s%s%s", absolute ? "" : out_dir, absolute ? "" : "/", o->text);
    picture p;
    draw_picture(&p, screen.rec.width, screen.rec.height, screen.rec.bits, screen.table, o->n[0]);
    if (!write_png_rgb(path, p.w, p.h, p.rgb.data())) {
        fprintf(stderr, "line %d: cannot write %s\n", o->line, path);
        return false;
    }
    printf("line %d: png %s scale %d, %d x %d\n", o->line, o->text, (int)o->n[0], p.w, p.h);
    return true;
}

int run_script(const script *s, const char *out_dir)
{
    for (int k = 0; k < s->op_count; k++) {
        const op *o = &s->ops[k];
        const qv_screen_rec *r = &screen.rec;
        switch (o->kind) {
        case op_screen:
            if (have_screen)
                screen_free(&screen);
            have_screen = screen_make(&screen, o->n[0], o->n[1], o->field, o->n[2]);
            if (!have_screen) {
                fprintf(stderr, "line %d: cannot make a %d x %d screen\n", o->line, (int)o->n[0], (int)o->n[1]);
                echo_close();
                return 3;
            }
            break;
        case op_pos:
            screen.rec.pos_x = o->n[0];
            screen.rec.pos_y = o->n[1];
            break;
        case op_set: set_field(o->field, o->n[0]); break;
        case op_text: strcpy(text_buffer, o->text); break;
        case op_call: {
            int words[4];
            for (int i = 0; i < 4; i++)
                words[i] = word_value(&o->words[i]);
            fault_call_begins(o->line, qv_export_list[o->command].name);
            int result = commands[o->command](words[0], words[1], words[2], words[3]);
            fault_call_ends();
            printf("line %d: %s", o->line, qv_export_list[o->command].name);
            for (int i = 0; i < 4; i++)
                print_word(&o->words[i]);
            printf(" = %d\n", result);
            char mark[24];
            snprintf(mark, sizeof mark, "line %d", o->line);
            echo_lines(mark);
            break;
        }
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
            for (int i = 0; i < r->width * r->height; i++)
                printf(" %02x", r->bits[i]);
            printf("\n");
            break;
        case op_png:
            if (!write_picture(o, out_dir)) {
                echo_close();
                return 3;
            }
            break;
        }
    }
    echo_close();
    fflush(stdout);
    return 0;
}
