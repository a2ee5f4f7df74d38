/* check_rules.cpp: the tests the checked DLL makes on each command's words.
 *
 * A rule follows the command's own path: it looks only at what the command
 * will read or write, in the order the command reaches it, and stops at the
 * first thing that would make the command fault or act on nonsense. Such a
 * call is refused with the result the release DLL gives a call it refuses;
 * words that are legal but nearly always a mistake are only reported. */
#include "check_rules.h"

#include "check_memory.h"
#include "check_record.h"
#include "../base/result.h"
#include "../base/screen.h"
#include "../slots/slots.h"
#include "../window/dialog.h"

enum { slot_palette_size = 768, path_size = 260 };

/* Set once qv_rotset8 has gone through this layer. */
static bool rotation_set;

void check_forget(void) { rotation_set = false; }

static void slot_word(const check_call &c, int32_t n)
{
    if (n >= 0 && n < slot_count)
        return;
    log_text t;
    check_begin(t, c, msg_slot_range);
    put_str(t, "slot number ");
    put_int(t, n);
    put_str(t, " is outside 0 ... 255");
    check_end(t);
}

static void index_word(const check_call &c, int32_t v)
{
    if (v >= 0 && v <= 255)
        return;
    log_text t;
    check_begin(t, c, msg_index_range);
    put_str(t, "palette index ");
    put_int(t, v);
    put_str(t, " is outside 0 ... 255; only its low 8 bits count");
    check_end(t);
}

/* colour_word: above 255 in set mode; for a command without an XOR mode, a
 * negative word too. */
static void colour_word(const check_call &c, int32_t v, bool has_xor)
{
    if (v >= 0 ? v <= 255 : has_xor)
        return;
    log_text t;
    check_begin(t, c, v > 255 ? msg_colour_above : msg_colour_negative);
    put_str(t, "colour ");
    put_int(t, v);
    put_str(t, v > 255 ? " is above 255" : " is negative and this command has no XOR mode");
    put_str(t, "; only its low 8 bits are used");
    check_end(t);
}

static bool rule_none(const check_call &) { return true; }

static bool rule_line(const check_call &c)
{
    if (!screen_ok(c, mem_write, false))
        return false;
    colour_word(c, c.w[3], true);
    return true;
}

static bool rule_store(const check_call &c)
{
    if (!screen_ok(c, mem_write, false))
        return false;
    colour_word(c, c.w[3], false);
    return true;
}

static bool rule_pget8(const check_call &c) { return screen_ok(c, mem_read, false); }

static bool rule_cpset8(const check_call &c)
{
    if (!screen_ok(c, mem_write, true))
        return false;
    index_word(c, c.w[3]);
    return true;
}

static bool rule_pdrop8(const check_call &c) { return screen_ok(c, mem_read, true); }

static bool rule_drop8_updat(const check_call &c) { return screen_ok(c, mem_write, false); }

static bool rule_seek_resid(const check_call &c)
{
    const screen_rec *s = record_of(c, mem_read);
    return s && colours_ok(c, s, mem_read);
}

/* keep_covers: the rectangle a keep copies meets the screen; sides out of
 * range are left to the command, which refuses them itself. */
static void keep_covers(const check_call &c, const screen_rec *s)
{
    int64_t w = c.w[2], h = c.w[3];
    if (w == 0 || h == 0) {
        w = s->width;
        h = s->height;
    }
    if (w < 1 || w > slot_side_max || h < 1 || h > slot_side_max)
        return;
    const int64_t x0 = s->pos_x, y0 = s->pos_y;
    if (x0 < s->width && y0 < s->height && x0 + w > 0 && y0 + h > 0)
        return;
    log_text t;
    check_begin(t, c, msg_keep_outside);
    put_str(t, "the kept rectangle of ");
    put_int(t, w);
    put_str(t, " x ");
    put_int(t, h);
    put_str(t, " at (");
    put_int(t, x0);
    put_str(t, ", ");
    put_int(t, y0);
    put_str(t, ") covers no pixel of the screen");
    check_end(t);
}

static bool rule_gkeep8(const check_call &c)
{
    const screen_rec *s = record_of(c, mem_read);
    if (!s || !pixels_ok(c, s, mem_read))
        return false;
    pal_mode_word(c, s);
    if (slot_state.pal_carry == 1 && !colours_ok(c, s, mem_read))
        return false;
    slot_word(c, c.w[1]);
    keep_covers(c, s);
    return true;
}

/* rule_grtn8: the slot first, as the command tests it: an empty slot is
 * reported by the command before any pointer is followed. A saved palette
 * that is carried is written to the caller's buffer, the colour table and
 * the record's palette fields. */
static bool rule_grtn8(const check_call &c)
{
    slot_word(c, c.w[1]);
    const slot_rec *slot = slot_at(c.w[1]);
    if (!slot || slot->kept != 1)
        return true;
    const bool carried = slot_state.pal_carry == 1 && slot->has_pal == 1;
    const screen_rec *s = record_of(c, carried ? mem_write : mem_read);
    if (!s)
        return false;
    pal_mode_word(c, s);
    if (s->pal_mode == 0 || slot->encoded == 1)
        return true;
    if (!pixels_ok(c, s, mem_write))
        return false;
    if (!carried)
        return true;
    return range_ok(c, msg_palette_null, "palette carry is on and the palette buffer is null", "the palette buffer",
                    static_cast<uint32_t>(c.w[3]), slot_palette_size, mem_write) &&
           colours_ok(c, s, mem_write);
}

static bool rule_grot8(const check_call &c)
{
    if (!screen_ok(c, mem_write, false))
        return false;
    log_text t;
    if (c.w[1] < 0 || c.w[1] > 1023) {
        check_begin(t, c, msg_angle_range);
        put_str(t, "angle ");
        put_int(t, c.w[1]);
        put_str(t, " is outside 0 ... 1023");
        check_end(t);
    }
    const slot_rec *slot = slot_at(rot_state.rot_slot);
    if (!rotation_set) {
        check_begin(t, c, msg_no_rotation);
        put_str(t, "no rotation has been set up by qv_rotset8");
        check_end(t);
    } else if (!slot || slot->kept != 1) {
        check_begin(t, c, msg_rotation_empty);
        put_str(t, "the rotation's slot ");
        put_int(t, rot_state.rot_slot);
        put_str(t, " holds no image");
        check_end(t);
    }
    return true;
}

static bool rule_invbtn(const check_call &c)
{
    const screen_rec *s = record_of(c, mem_write);
    if (!s)
        return false;
    window_word(c, s);
    return true;
}

/* window_modes: only mode 0 and the one other mode that acts on the window
 * read the record at all. */
static bool window_modes(const check_call &c, qv_word other)
{
    if (c.w[1] != 0 && c.w[1] != other)
        return true;
    const screen_rec *s = record_of(c, mem_read);
    if (!s)
        return false;
    window_word(c, s);
    return true;
}

static bool rule_show_win(const check_call &c) { return window_modes(c, 1); }

static bool rule_tscreen(const check_call &c) { return window_modes(c, 4); }

static bool rule_dialog(const check_call &c)
{
    if (c.w[1] != 0 && c.w[1] != 1)
        return true;
    return range_ok(c, msg_path_null, "the path buffer is null", "the path buffer", static_cast<uint32_t>(c.w[3]), path_size,
                    mem_write);
}

static bool rule_dialog_setprm(const check_call &c)
{
    static const int32_t rooms[3] = {dlg_dir_size, dlg_title_size, dlg_filter_size};
    if (c.w[0] < 0 || c.w[0] > 2)
        return true;
    const uint32_t a = static_cast<uint32_t>(c.w[1]);
    if (a == 0) {
        check_refuse(c, msg_text_null, "the text pointer is null");
        return false;
    }
    const mem_fault f = mem_check_text(a, static_cast<uint32_t>(rooms[c.w[0]]));
    if (!f.what)
        return true;
    log_text t;
    check_begin(t, c, msg_text_bad);
    put_str(t, "the text at ");
    put_hex(t, a);
    put_str(t, " ");
    check_fault(t, a, f);
    return false;
}

static bool rule_slot(const check_call &c)
{
    slot_word(c, c.w[0]);
    return true;
}

static bool rule_rotset8(const check_call &c)
{
    slot_word(c, c.w[0]);
    rotation_set = true;
    return true;
}

static bool rule_index(const check_call &c)
{
    index_word(c, c.w[0]);
    return true;
}

/* The rule each command's words go through, named by the command's stem;
 * the table below is made from the command table, so a command without a
 * rule, or a rule for no command, does not compile. */
#define QV_RULE(stem, rule)                                                               \
    static_assert(cmd_##stem < cmd_count, "qv_" #stem " has a row in the command table"); \
    static constexpr bool (*rule_of_##stem)(const check_call &) = rule

QV_RULE(btncfg, rule_none);
QV_RULE(btnchk, rule_none);
QV_RULE(circle8, rule_line);
QV_RULE(clrdgr, rule_none);
QV_RULE(cpset8, rule_cpset8);
QV_RULE(dialog, rule_dialog);
QV_RULE(dialog_setprm, rule_dialog_setprm);
QV_RULE(drop8_updat, rule_drop8_updat);
QV_RULE(fill8, rule_store);
QV_RULE(gdecode8, rule_slot);
QV_RULE(gencode8, rule_slot);
QV_RULE(getpallock, rule_index);
QV_RULE(gfree8, rule_none); /* a range beyond the table is the usual way to empty it all */
QV_RULE(gkeep8, rule_gkeep8);
QV_RULE(gmode8, rule_none);
QV_RULE(grot8, rule_grot8);
QV_RULE(grtn8, rule_grtn8);
QV_RULE(invbtn, rule_invbtn);
QV_RULE(line8, rule_line);
QV_RULE(pallock, rule_index);
QV_RULE(pdrop8, rule_pdrop8);
QV_RULE(pget8, rule_pget8);
QV_RULE(pset8, rule_store);
QV_RULE(rotset8, rule_rotset8);
QV_RULE(seek_resid, rule_seek_resid);
QV_RULE(show_win, rule_show_win);
QV_RULE(soquare8, rule_line);
QV_RULE(tscreen, rule_tscreen);

static bool (*const rules[cmd_count])(const check_call &c) = {
#define QV_COMMAND_ROW(ordinal, name, stem, group, p1, p2, p3, p4, refused) rule_of_##stem,
#include "qv_commands.inc"
#undef QV_COMMAND_ROW
};

bool check_words(const check_call &c, int32_t *refusal)
{
    if (rules[c.cmd](c))
        return true;
    *refusal = report(command_refusal(c.cmd));
    return false;
}
