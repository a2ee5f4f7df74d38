/* commands.cpp: the exported wrappers. Each one turns its words into the
 * arguments of an internal routine; words a command does not use are never
 * read, so an ignored word may hold anything. A pointer word below 64 KiB,
 * or a record whose pixel or colour-table pointer is one or whose sides
 * give 2^31 pixels or more, is refused here with the command's own failure
 * result, by one test per pointer before the command starts (low_word.h).
 *
 * A wrapper without a row in the command table, or a row without a wrapper,
 * does not compile: each wrapper checks its row, and each row its wrapper at
 * the end. */
#include "commands.h"

#include "../draw/ellipse.h"
#include "../draw/fill.h"
#include "../draw/line.h"
#include "../draw/pixel.h"
#include "../draw/rect.h"
#include "../base/low_word.h"
#include "../base/result.h"
#include "../base/screen.h"
#include "../palette/blur.h"
#include "../palette/colour_step.h"
#include "../palette/lock.h"
#include "../palette/nearest.h"
#include "../slots/slots.h"
#include "../window/buttons.h"
#include "../window/dialog.h"
#include "../window/window_style.h"

/* QV_COMMAND(name): the definition of an exported command, for a command
 * with a row in the table; it leaves the mark the row's check at the end
 * looks for. */
#define QV_COMMAND(name)                                                    \
    static_assert(row_##name > 0, #name " has a row in the command table"); \
    enum { wrapper_##name = 1 };                                            \
    QV_COMMAND_DECL(name)

QV_COMMAND(qv_btncfg) { return btncfg(w1, w2, w3, w4); }

QV_COMMAND(qv_btnchk)
{
    (void)w1;
    (void)w4;
    return btnchk(w2, w3);
}

QV_COMMAND(qv_circle8) { return no_pixels(w1) ? report(QV_CIRCLE8_REFUSED) : circle8(word_screen(w1), w2, w3, w4); }

QV_COMMAND(qv_clrdgr)
{
    (void)w2;
    (void)w3;
    (void)w4;
    return clrdgr(w1);
}

QV_COMMAND(qv_cpset8)
{
    if (no_pixels(w1) || no_colours(w1))
        return report(QV_CPSET8_OFF_SCREEN);
    return cpset8(word_screen(w1), w2, w3, w4);
}

QV_COMMAND(qv_dialog)
{
    (void)w1;
    (void)w3;
    if (low_word(w4))
        return 0; /* no dialog is shown for a path that could not be handed back */
    return dialog(w2, word_ptr<char>(w4));
}

QV_COMMAND(qv_dialog_setprm)
{
    (void)w3;
    (void)w4;
    if (low_word(w2))
        return 0;
    return dialog_setprm(w1, word_ptr<const char>(w2));
}

QV_COMMAND(qv_drop8_updat)
{
    (void)w2;
    (void)w3;
    (void)w4;
    if (no_pixels(w1))
        return 0; /* the queue waits for a screen it can be written into */
    return drop8_updat(word_screen(w1));
}

QV_COMMAND(qv_fill8) { return no_pixels(w1) ? 0 : fill8(word_screen(w1), w2, w3, w4); }

QV_COMMAND(qv_gdecode8)
{
    (void)w2;
    (void)w3;
    (void)w4;
    return gdecode8(w1);
}

QV_COMMAND(qv_gencode8)
{
    (void)w2;
    (void)w3;
    (void)w4;
    return gencode8(w1);
}

QV_COMMAND(qv_getpallock)
{
    (void)w2;
    (void)w3;
    (void)w4;
    return getpallock(w1);
}

QV_COMMAND(qv_gfree8)
{
    (void)w3;
    (void)w4;
    return gfree8(w1, w2);
}

QV_COMMAND(qv_gkeep8)
{
    if (no_pixels(w1) || (slot_state.pal_carry == 1 && no_colours(w1)))
        return report(QV_GKEEP8_NOT_PALETTE);
    return gkeep8(word_screen(w1), w2, w3, w4);
}

QV_COMMAND(qv_gmode8)
{
    (void)w3;
    (void)w4;
    return gmode8(w1, w2);
}

QV_COMMAND(qv_grot8)
{
    (void)w3;
    (void)w4;
    if (no_pixels(w1))
        return report(QV_GROT8_BAD_ANGLE);
    return grot8(word_screen(w1), w2);
}

/* grtn8_refused: a draw-back that would follow a low pointer. The slot is
 * tested first, as the command tests it, so an empty slot still reports 1;
 * a screen without a palette of its own or a compressed slot is reported
 * before any pointer is followed, and the palette buffer and colour table
 * only matter when a saved palette is to be installed. */
static bool grtn8_refused(qv_word rec, int32_t n, qv_word pal_out)
{
    const slot_rec *slot = slot_at(n);
    if (!slot || slot->kept != 1)
        return false;
    if (low_word(static_cast<uint32_t>(rec)))
        return true;
    const screen_rec *s = word_screen(rec);
    if (s->pal_mode == 0 || slot->encoded == 1)
        return false;
    if (bits_missing(s) || too_many_pixels(s))
        return true;
    return slot_state.pal_carry == 1 && slot->has_pal == 1 &&
           (low_word(static_cast<uint32_t>(pal_out)) || low_pointer(s->pal_table));
}

QV_COMMAND(qv_grtn8)
{
    (void)w3;
    if (grtn8_refused(w1, w2, w4))
        return report(QV_GRTN8_NOT_PALETTE);
    return draw_slot(word_screen(w1), w2, w4);
}

QV_COMMAND(qv_invbtn)
{
    (void)w4;
    if (low_word(w1))
        return 0;
    return invbtn(word_screen(w1), w2, w3);
}

QV_COMMAND(qv_line8) { return no_pixels(w1) ? 0 : line8(word_screen(w1), w2, w3, w4); }

QV_COMMAND(qv_pallock)
{
    (void)w3;
    (void)w4;
    return pallock(w1, w2);
}

QV_COMMAND(qv_pdrop8)
{
    if (no_pixels(w1) || no_colours(w1))
        return report(QV_PDROP8_REFUSED);
    return pdrop8(word_screen(w1), w2, w3, w4);
}

QV_COMMAND(qv_pget8)
{
    (void)w4;
    if (no_pixels(w1))
        return report(QV_PGET8_OFF_SCREEN);
    return pget8(word_screen(w1), w2, w3);
}

QV_COMMAND(qv_pset8) { return no_pixels(w1) ? report(QV_PSET8_OFF_SCREEN) : pset8(word_screen(w1), w2, w3, w4); }

QV_COMMAND(qv_rotset8)
{
    (void)w4;
    return rotset8(w1, w2, w3);
}

QV_COMMAND(qv_seek_resid)
{
    if (no_colours(w1))
        return 0;
    return nearest_search(word_screen(w1), w2, w3, w4);
}

QV_COMMAND(qv_show_win)
{
    (void)w3;
    (void)w4;
    if (low_word(w1))
        return 0;
    return show_win(word_screen(w1), w2);
}

QV_COMMAND(qv_soquare8) { return no_pixels(w1) ? 0 : box_outline(word_screen(w1), w2, w3, w4); }

QV_COMMAND(qv_tscreen)
{
    (void)w3;
    (void)w4;
    if (low_word(w1))
        return 0;
    return tscreen(word_screen(w1), w2);
}

#define QV_COMMAND_ROW(ordinal, name, stem, group, p1, p2, p3, p4, refused) \
    static_assert(wrapper_##name, #name " has a wrapper");
#include "qv_commands.inc"
#undef QV_COMMAND_ROW
