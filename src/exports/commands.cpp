/* commands.cpp: the exported wrappers. Each one turns its words into the
 * arguments of an internal routine; words a command does not use are never
 * read, so an ignored word may hold anything. */
#include "commands.h"

#include "../draw/ellipse.h"
#include "../draw/fill.h"
#include "../draw/line.h"
#include "../draw/pixel.h"
#include "../draw/rect.h"
#include "../host/screen.h"
#include "../palette/blur.h"
#include "../palette/colour_step.h"
#include "../palette/lock.h"
#include "../palette/nearest.h"
#include "../slots/slots.h"
#include "../window/buttons.h"
#include "../window/dialog.h"
#include "../window/window_style.h"

QV_COMMAND(qv_btncfg) { return btncfg(w1, w2, w3, w4); }

QV_COMMAND(qv_btnchk)
{
    (void)w1;
    (void)w4;
    return btnchk(w2, w3);
}

QV_COMMAND(qv_circle8) { return circle8(word_screen(w1), w2, w3, w4); }

QV_COMMAND(qv_clrdgr)
{
    (void)w2;
    (void)w3;
    (void)w4;
    return clrdgr(w1);
}

QV_COMMAND(qv_cpset8) { return cpset8(word_screen(w1), w2, w3, w4); }

QV_COMMAND(qv_dialog)
{
    (void)w1;
    (void)w3;
    return dialog(w2, word_ptr<char>(w4));
}

QV_COMMAND(qv_dialog_setprm)
{
    (void)w3;
    (void)w4;
    return dialog_setprm(w1, word_ptr<const char>(w2));
}

QV_COMMAND(qv_drop8_updat)
{
    (void)w2;
    (void)w3;
    (void)w4;
    return drop8_updat(word_screen(w1));
}

QV_COMMAND(qv_fill8) { return fill8(word_screen(w1), w2, w3, w4); }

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

QV_COMMAND(qv_gkeep8) { return gkeep8(word_screen(w1), w2, w3, w4); }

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
    return grot8(word_screen(w1), w2);
}

QV_COMMAND(qv_grtn8)
{
    (void)w3;
    return grtn8(word_screen(w1), w2, w4);
}

QV_COMMAND(qv_invbtn)
{
    (void)w4;
    return invbtn(word_screen(w1), w2, w3);
}

QV_COMMAND(qv_line8) { return line8(word_screen(w1), w2, w3, w4); }

QV_COMMAND(qv_pallock)
{
    (void)w3;
    (void)w4;
    return pallock(w1, w2);
}

QV_COMMAND(qv_pdrop8) { return pdrop8(word_screen(w1), w2, w3, w4); }

QV_COMMAND(qv_pget8)
{
    (void)w4;
    return pget8(word_screen(w1), w2, w3);
}

QV_COMMAND(qv_pset8) { return pset8(word_screen(w1), w2, w3, w4); }

QV_COMMAND(qv_rotset8)
{
    (void)w4;
    return rotset8(w1, w2, w3);
}

QV_COMMAND(qv_seek_resid) { return seek_resid(word_screen(w1), w2, w3, w4); }

QV_COMMAND(qv_show_win)
{
    (void)w3;
    (void)w4;
    return show_win(word_screen(w1), w2);
}

QV_COMMAND(qv_soquare8) { return soquare8(word_screen(w1), w2, w3, w4); }

QV_COMMAND(qv_tscreen)
{
    (void)w3;
    (void)w4;
    return tscreen(word_screen(w1), w2);
}
