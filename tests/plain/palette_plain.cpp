/* palette_plain.cpp: the plain searches. */
#include "palette_plain.h"

// Picks palette indexes by exhaustive search over 256 entries of four bytes, stored blue, green,
// red and one byte not read here. The blur averages neighbouring colours and passes the shifted
// colour to the nearest search; the colour step has a search of its own. Locked entries are
// skipped as candidates.
static int64_t channel(const uint8_t *table, int i, int ch) { return table[4 * i + 2 - ch]; } /* ch 0 red */

int plain_nearest(const uint8_t *table, const uint8_t *locks, int32_t r, int32_t g, int32_t b)
{
    const int64_t q[3] = {r, g, b};
    uint64_t best = 16777216;
    int found = 0;
    for (int i = 0; i < 256; i++) {
        if (locks[i])
            continue;
        uint64_t d = 0;
        for (int ch = 0; ch < 3; ch++) {
            int64_t diff = channel(table, i, ch) - q[ch];
            d += static_cast<uint64_t>(diff * diff);
        }
        // Strict, so the lowest index wins a tie.
        if (d < best) {
            best = d;
            found = i;
        }
    }
    return found;
}

int plain_colour_step(const uint8_t *table, const uint8_t *locks, int c, int t, int32_t p)
{
    int64_t n[3], limit = 0;
    for (int ch = 0; ch < 3; ch++) {
        // Division truncates towards zero: from 100 to 50 at 25 percent the step is -12, giving
        // 88.
        n[ch] = channel(table, c, ch) + ((channel(table, t, ch) - channel(table, c, ch)) * p) / 100;
        limit += (n[ch] - channel(table, t, ch)) * (n[ch] - channel(table, t, ch));
    }
    int64_t best = 16777216;
    int found = t;
    for (int i = 0; i < 256; i++) {
        if (locks[i] || i == c)
            continue;
        int64_t d1 = 0, d2 = 0;
        for (int ch = 0; ch < 3; ch++) {
            d1 += (channel(table, i, ch) - n[ch]) * (channel(table, i, ch) - n[ch]);
            d2 += (channel(table, i, ch) - channel(table, t, ch)) * (channel(table, i, ch) - channel(table, t, ch));
        }
        // Here the last of equal entries wins, and none may lie further from the target than the
        // computed point does. If nothing qualifies, t is returned, even when locked.
        if (d1 <= best && d2 <= limit) {
            best = d1;
            found = i;
        }
    }
    return found;
}

int plain_blur(const uint8_t *bits, int32_t w, int32_t h, const uint8_t *table, const uint8_t *locks, int32_t x,
               int32_t y, int32_t p)
{
    int64_t sum[3] = {0, 0, 0}, n = 0;
    for (int32_t yy = y - 1; yy <= y + 1; yy++)
        for (int32_t xx = x - 1; xx <= x + 1; xx++) {
            if (xx < 0 || yy < 0 || xx >= w || yy >= h)
                continue;
            int idx = bits[xx + w * (h - 1 - yy)];
            for (int ch = 0; ch < 3; ch++)
                sum[ch] += channel(table, idx, ch);
            // Counts only neighbours inside the image, 4 in a corner of a larger image; (x, y)
            // itself must be inside, which also keeps n above zero.
            n++;
        }
    int own = bits[x + w * (h - 1 - y)];
    int64_t moved[3];
    for (int ch = 0; ch < 3; ch++) {
        int64_t c0 = channel(table, own, ch);
        moved[ch] = c0 - ((c0 - sum[ch] / n) * p) / 100;
    }
    return plain_nearest(table, locks, static_cast<int32_t>(moved[0]), static_cast<int32_t>(moved[1]),
                         static_cast<int32_t>(moved[2]));
}
