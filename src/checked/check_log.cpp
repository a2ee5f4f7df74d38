/* check_log.cpp: the checked DLL's output channels. */
#include "check_log.h"

#include "../plat/plat.h"

static plat_handle log_file;
static bool log_owned; /* the file is ours to close; the standard error is not */
static bool tracing, breaking, break_now;
static uint64_t muted[msg_kind_limit / 64];

/* The line last written, and how often it has come again since. */
static char last_line[line_room];
static uint32_t repeats;

static bool setting_on(const char *name)
{
    char value[8];
    const uint32_t n = plat_get_env(name, value, sizeof value);
    return n > 0 && !(n == 1 && value[0] == '0');
}

/* same_name: a and the lower-case b alike, letter case aside. */
static bool same_name(const char *a, const char *b)
{
    for (; *a && *b; a++, b++)
        if ((*a >= 'A' && *a <= 'Z' ? *a + 32 : *a) != *b)
            return false;
    return *a == *b;
}

/* read_mute: "12,101, 104": the numbers of the kinds to leave out;
 * anything that is not a digit separates them. */
static void read_mute(void)
{
    for (uint64_t &m : muted)
        m = 0;
    char value[512];
    const uint32_t n = plat_get_env("QV_PIX8_MUTE", value, sizeof value);
    if (n == 0 || n >= sizeof value)
        return;
    uint32_t k = 0;
    bool digits = false;
    for (uint32_t i = 0; i <= n; i++) {
        const char ch = value[i];
        if (ch >= '0' && ch <= '9') {
            k = k < msg_kind_limit ? k * 10 + static_cast<uint32_t>(ch - '0') : k;
            digits = true;
            continue;
        }
        if (digits && k < msg_kind_limit)
            muted[k / 64] |= 1ull << (k % 64);
        k = 0;
        digits = false;
    }
}

void log_open(void)
{
    tracing = setting_on("QV_PIX8_TRACE");
    breaking = setting_on("QV_PIX8_BREAK");
    read_mute();
    last_line[0] = 0;
    repeats = 0;
    char path[520];
    const uint32_t len = plat_get_env("QV_PIX8_LOG", path, sizeof path);
    log_file = 0;
    log_owned = false;
    if (len == 0 || len >= sizeof path)
        return;
    if (same_name(path, "stderr")) {
        log_file = plat_log_console(0);
        return;
    }
    log_file = same_name(path, "con") ? plat_log_console(1) : plat_log_open(path);
    log_owned = true;
}

static void write_line(const char *text)
{
    log_text t;
    t.len = 0;
    t.text[0] = 0;
    put_str(t, text);
    /* The end is kept even for a cut line, so lines never run together. */
    if (t.len > line_room - 3)
        t.len = line_room - 3;
    t.text[t.len++] = '\r';
    t.text[t.len++] = '\n';
    t.text[t.len] = 0;
    plat_debug_out(t.text);
    if (log_file)
        plat_log_write(log_file, t.text, t.len);
}

/* repeats_end: the count of a line that came more often than it was
 * written. */
static void repeats_end(void)
{
    const uint32_t times = repeats + 1;
    if (last_line[0] && times > repeat_limit) {
        log_text t;
        t.len = 0;
        t.text[0] = 0;
        put_str(t, "qv_pix8: the line above came ");
        put_uint(t, times - repeat_limit);
        put_str(t, " more times");
        write_line(t.text);
    }
    repeats = 0;
}

void log_close(void)
{
    repeats_end();
    if (log_file && log_owned)
        plat_log_close(log_file);
    log_file = 0;
    tracing = false;
    breaking = false;
}

bool log_tracing(void) { return tracing; }

void log_line(const char *text)
{
    uint32_t i = 0;
    while (i < line_room - 1 && text[i] && text[i] == last_line[i])
        i++;
    if ((i == line_room - 1 || !text[i]) && !last_line[i] && i > 0) {
        if (++repeats + 1 > repeat_limit)
            return;
    } else {
        repeats_end();
        for (i = 0; i < line_room - 1 && text[i]; i++)
            last_line[i] = text[i];
        last_line[i] = 0;
    }
    write_line(text);
}

void log_start(log_text &t, msg_kind kind, uint32_t caller)
{
    t.len = 0;
    t.text[0] = 0;
    t.kind = kind;
    t.caller = caller;
    put_str(t, "#");
    put_uint(t, static_cast<uint32_t>(kind));
    put_str(t, kind_refuses(kind) ? " refused: " : " warning: ");
}

void log_message(log_text &t)
{
    const uint32_t k = static_cast<uint32_t>(t.kind);
    if (muted[k / 64] & (1ull << (k % 64)))
        return;
    if (t.caller) {
        put_str(t, " (called from ");
        put_hex(t, t.caller);
        put_str(t, ")");
    }
    log_line(t.text);
    if (kind_refuses(t.kind))
        break_now = breaking;
}

void log_call_begins(void) { break_now = false; }

bool log_break_wanted(void) { return break_now; }

void put_str(log_text &t, const char *s)
{
    while (*s && t.len < line_room - 1)
        t.text[t.len++] = *s++;
    t.text[t.len] = 0;
}

void put_uint(log_text &t, uint64_t v)
{
    /* The digits come lowest first, so they are laid down from the end. */
    char s[24];
    int n = sizeof s - 1;
    s[n] = 0;
    do {
        s[--n] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v);
    put_str(t, s + n);
}

void put_int(log_text &t, int64_t v)
{
    if (v < 0) {
        put_str(t, "-");
        put_uint(t, 0 - static_cast<uint64_t>(v));
        return;
    }
    put_uint(t, static_cast<uint64_t>(v));
}

void put_hex(log_text &t, uint32_t v)
{
    char s[11] = "0x";
    for (int i = 0; i < 8; i++)
        s[2 + i] = "0123456789ABCDEF"[(v >> (28 - 4 * i)) & 15];
    s[10] = 0;
    put_str(t, s);
}
