/* commands.cpp: the exported wrappers. Each one turns its words into the
 * arguments of an internal routine; words a command does not use are never
 * read, so an ignored word may hold anything. */
#include "commands.h"

#include "../draw/pixel.h"
#include "../host/screen.h"
#include "../slots/slots.h"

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

/* Word 4 is the caller's palette buffer, taken as an address only when the
 * palette is installed. */
QV_COMMAND(qv_grtn8)
{
    (void)w3;
    return grtn8(word_screen(w1), w2, w4);
}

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
