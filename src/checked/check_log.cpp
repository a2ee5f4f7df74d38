/* check_log.cpp: the checked DLL's output channels. */
#include "check_log.h"

#include "../plat/plat.h"

static plat_handle log_file;
static bool tracing;

void log_open(void)
{
    char value[8];
    const uint32_t n = plat_get_env("QV_PIX8_TRACE", value, sizeof value);
    tracing = n > 0 && !(n == 1 && value[0] == '0');
    char path[520];
    const uint32_t len = plat_get_env("QV_PIX8_LOG", path, sizeof path);
    log_file = (len > 0 && len < sizeof path) ? plat_log_open(path) : 0;
}

void log_close(void)
{
    if (log_file)
        plat_log_close(log_file);
    log_file = 0;
    tracing = false;
}

bool log_tracing(void) { return tracing; }

void log_line(const char *text)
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
