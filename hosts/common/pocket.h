/* pocket.h: the screen on which a fill without room for its seeds once left
 * part of the region unfilled; the fill tests draw it natively and through
 * the DLL. */
#ifndef QV_HOSTS_POCKET_H
#define QV_HOSTS_POCKET_H

#include <stdint.h>

enum { pocket_w = 4096, pocket_h = 16 };

/* draw_pocket: pocket_w x pocket_h of index 1 with row 0 of 0; for each
 * k < 512 at X = 8k + 4 a column of 0 down rows 1 ... 13, a step right at
 * row 10 into a pocket (X + 2, rows 6 ... 9) that opens upwards only, and a
 * ledge left of it at row 11 (X - 3 ... X - 1). Row 0 pushes 512 columns,
 * more than the fill's ring holds besides; the ledges and pockets are
 * reached only from the side of a column, and the pockets only from below.
 * put(x, y, v) sets one pixel. */
template <typename put_fn> void draw_pocket(put_fn put)
{
    for (int32_t y = 0; y < pocket_h; y++)
        for (int32_t x = 0; x < pocket_w; x++)
            put(x, y, y == 0 ? 0 : 1);
    for (int32_t k = 0; k < 512; k++) {
        const int32_t X = 8 * k + 4;
        for (int32_t y = 1; y <= 13; y++)
            put(X, y, 0);
        put(X + 1, 10, 0);
        put(X + 2, 10, 0);
        for (int32_t y = 6; y <= 9; y++)
            put(X + 2, y, 0);
        for (int32_t x = X - 3; x < X; x++)
            put(x, 11, 0);
    }
}

#endif
