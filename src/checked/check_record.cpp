/* check_record.cpp: the record, its fields and the blocks it points at. */
#include "check_record.h"

#include "../base/low_word.h"
#include "../plat/plat.h"

enum { record_size = 164, colour_table_size = 1024 };

void check_begin(log_text &t, const check_call &c)
{
    t.len = 0;
    t.text[0] = 0;
    put_call(t, c);
    put_str(t, ": ");
}

void check_suspect(log_text &t)
{
    put_str(t, " (the call runs)");
    log_line(t.text);
}

void check_refuse(const check_call &c, const char *text)
{
    log_text t;
    check_begin(t, c);
    put_str(t, text);
    log_line(t.text);
}

void check_fault(log_text &t, uint32_t address, const mem_fault &f)
{
    if (f.at != address) {
        put_str(t, "ends early: ");
        put_hex(t, f.at);
        put_str(t, " ");
    }
    put_str(t, f.what);
    log_line(t.text);
}

bool range_ok(const check_call &c, const char *null_text, const char *what, uint32_t address, uint32_t size,
              mem_access access)
{
    if (address == 0) {
        check_refuse(c, null_text);
        return false;
    }
    const mem_fault f = mem_check(address, size, access);
    if (!f.what)
        return true;
    log_text t;
    check_begin(t, c);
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
    if (!range_ok(c, "the record pointer is null", "the record", a, record_size, access))
        return nullptr;
    return word_screen(c.w[0]);
}

static bool side_ok(const check_call &c, const char *name, int32_t v)
{
    if (v >= 1 && v <= side_max)
        return true;
    log_text t;
    check_begin(t, c);
    put_str(t, name);
    put_str(t, " ");
    put_int(t, v);
    put_str(t, " is outside 1 ... 32767");
    log_line(t.text);
    return false;
}

/* area_ok: not a record whose pixel count reaches 2^31, which the release
 * DLL refuses too (low_word.h). */
static bool area_ok(const check_call &c, const screen_rec *s)
{
    if (!too_many_pixels(s))
        return true;
    log_text t;
    check_begin(t, c);
    put_str(t, "a screen of ");
    put_int(t, s->width);
    put_str(t, " x ");
    put_int(t, s->height);
    put_str(t, " has 2^31 pixels or more, more than a 32-bit process holds");
    log_line(t.text);
    return false;
}

bool sides_ok(const check_call &c, const screen_rec *s)
{
    return area_ok(c, s) && side_ok(c, "width", s->width) && side_ok(c, "height", s->height);
}

/* pixels_ok: the record's pixel bytes, width x height of them (the sides
 * already tested, so the product fits in 30 bits). */
bool pixels_ok(const check_call &c, const screen_rec *s, mem_access access)
{
    log_text what;
    what.len = 0;
    put_str(what, "the pixel block of ");
    put_int(what, s->width);
    put_str(what, " x ");
    put_int(what, s->height);
    return range_ok(c, "the pixel pointer is null", what.text, address_of(s->bits),
                    static_cast<uint32_t>(s->width) * static_cast<uint32_t>(s->height), access);
}

bool colours_ok(const check_call &c, const screen_rec *s, mem_access access)
{
    return range_ok(c, "the colour table pointer is null", "the colour table", address_of(s->pal_table),
                    colour_table_size, access);
}

bool window_ok(const check_call &c, const screen_rec *s)
{
    if (s->window == 0 || plat_is_window(s->window))
        return true;
    log_text t;
    check_begin(t, c);
    put_str(t, "the window handle ");
    put_hex(t, s->window);
    put_str(t, " is not a window");
    log_line(t.text);
    return false;
}

bool pal_mode_ok(const check_call &c, const screen_rec *s)
{
    if (s->pal_mode == 0 || s->pal_mode == 1)
        return true;
    log_text t;
    check_begin(t, c);
    put_str(t, "pal_mode ");
    put_int(t, s->pal_mode);
    put_str(t, " is neither 0 nor 1");
    log_line(t.text);
    return false;
}

bool screen_ok(const check_call &c, mem_access pixels, bool colours)
{
    const screen_rec *s = record_of(c, mem_read);
    return s && sides_ok(c, s) && pixels_ok(c, s, pixels) && (!colours || colours_ok(c, s, mem_read));
}
