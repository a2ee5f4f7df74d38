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

QV_COMMAND(qv_circle8) { return circle8(word_screen(w1), w2, w3, w4); }

QV_COMMAND(qv_fill8) { return fill8(word_screen(w1), w2, w3, w4); }

QV_COMMAND(qv_line8) { return line8(word_screen(w1), w2, w3, w4); }

QV_COMMAND(qv_pget8)
{
    (void)w4;
    return pget8(word_screen(w1), w2, w3);
}

QV_COMMAND(qv_pset8) { return pset8(word_screen(w1), w2, w3, w4); }

QV_COMMAND(qv_soquare8) { return soquare8(word_screen(w1), w2, w3, w4); }
