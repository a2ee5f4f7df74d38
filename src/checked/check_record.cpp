/* check_record.cpp: the record, its fields and the blocks it points at. */
#include "check_record.h"

#include "../base/low_word.h"
#include "../plat/plat.h"

enum { record_size = 164, colour_table_size = 1024 };

void check_begin(log_text &t, const check_call &c, msg_kind kind)
{
    log_start(t, kind, c.caller);
    put_call(t, c);
    put_str(t, ": ");
}

void check_end(log_text &t) { log_message(t); }

void check_refuse(const check_call &c, msg_kind kind, const char *text)
{
    log_text t;
    check_begin(t, c, kind);
    put_str(t, text);
    log_message(t);
}

void check_fault(log_text &t, uint32_t address, const mem_fault &f)
{
    if (f.at != address) {
        put_str(t, "ends early: ");
        put_hex(t, f.at);
        put_str(t, " ");
    }
    put_str(t, f.what);
    log_message(t);
}

bool range_ok(const check_call &c, msg_kind null, const char *null_text, const char *what, uint32_t address,
              uint32_t size, mem_access access)
{
    if (address == 0) {
        check_refuse(c, null, null_text);
        return false;
    }
    const mem_fault f = mem_check(address, size, access);
    if (!f.what)
        return true;
    log_text t;
    check_begin(t, c, static_cast<msg_kind>(null + 1));
    put_str(t, what);
    put_str(t, " (");
    put_uint(t, size);
    put_str(t, " bytes at ");
    put_hex(t, address);
    put_str(t, ") ");
    check_fault(t, address, f);
    return false;
}

const screen_rec *record_of(const check_call &c, mem_access access)
{
    const uint32_t a = static_cast<uint32_t>(c.w[0]);
    if (!range_ok(c, msg_record_null, "the record pointer is null", "the record", a, record_size, access))
        return nullptr;
    return word_screen(c.w[0]);
}

/* side_word: a negative side is reported; the screen then has no pixels. */
static void side_word(const check_call &c, const char *name, int32_t v)
{
    if (v >= 0)
        return;
    log_text t;
    check_begin(t, c, msg_negative_side);
    put_str(t, name);
    put_str(t, " ");
    put_int(t, v);
    put_str(t, " is negative; the screen has no pixels");
    check_end(t);
}

/* pixels_ok: the record's pixel bytes, width x height of them. A screen
 * with a side of 0 or less has no pixel any command reaches, so its pixel
 * pointer is never followed and is not tested. */
bool pixels_ok(const check_call &c, const screen_rec *s, mem_access access)
{
    side_word(c, "width", s->width);
    side_word(c, "height", s->height);
    if (s->width <= 0 || s->height <= 0)
        return true;
    /* The release DLL refuses it too (low_word.h). */
    if (too_many_pixels(s)) {
        log_text t;
        check_begin(t, c, msg_pixels_too_many);
        put_str(t, "a screen of ");
        put_int(t, s->width);
        put_str(t, " x ");
        put_int(t, s->height);
        put_str(t, " has 2^31 pixels or more, more than a 32-bit process holds");
        check_end(t);
        return false;
    }
    log_text what;
    what.len = 0;
    put_str(what, "the pixel block of ");
    put_int(what, s->width);
    put_str(what, " x ");
    put_int(what, s->height);
    return range_ok(c, msg_pixels_null, "the pixel pointer is null", what.text, address_of(s->bits),
                    static_cast<uint32_t>(s->width) * static_cast<uint32_t>(s->height), access);
}

bool colours_ok(const check_call &c, const screen_rec *s, mem_access access)
{
    return range_ok(c, msg_colours_null, "the colour table pointer is null", "the colour table", address_of(s->pal_table),
                    colour_table_size, access);
}

/* window_word: a handle that names no window is passed on to the platform
 * as the release DLL passes it, which then does nothing with it. */
void window_word(const check_call &c, const screen_rec *s)
{
    if (s->window == 0 || plat_is_window(s->window))
        return;
    log_text t;
    check_begin(t, c, msg_not_window);
    put_str(t, "the window handle ");
    put_hex(t, s->window);
    put_str(t, " is not a window");
    check_end(t);
}

/* pal_mode_word: any nonzero pal_mode is a palette screen; a value other
 * than 1 is reported. */
void pal_mode_word(const check_call &c, const screen_rec *s)
{
    if (s->pal_mode == 0 || s->pal_mode == 1)
        return;
    log_text t;
    check_begin(t, c, msg_pal_mode);
    put_str(t, "pal_mode ");
    put_int(t, s->pal_mode);
    put_str(t, " is neither 0 nor 1; it counts as a palette screen");
    check_end(t);
}

bool screen_ok(const check_call &c, mem_access pixels, bool colours)
{
    const screen_rec *s = record_of(c, mem_read);
    return s && pixels_ok(c, s, pixels) && (!colours || colours_ok(c, s, mem_read));
}
