/* nearest.cpp: edit distance over short names. */
#include "nearest.h"

#include <ctype.h>
#include <string.h>

// Finds the known names that tie for the fewest edits from a misspelt one. nearest_names drops a
// leading qv_ with stem and goes through the names twice, calling distance each time: first for
// the smallest count, then to collect the names that have it. That needs no storage per name and
// keeps their order.
enum { longest = 64 };

/* distance: Levenshtein's, by rows; names longer than 63 letters are cut
 * there, which only makes a long name look a little nearer. */
static int distance(const char *a, const char *b)
{
    size_t n = strlen(b) < longest ? strlen(b) : longest - 1;
    size_t m = strlen(a) < longest ? strlen(a) : longest - 1;
    int row[longest];
    for (size_t j = 0; j <= n; j++)
        row[j] = (int)j;
    for (size_t i = 1; i <= m; i++) {
        // diagonal keeps the previous row's value at j - 1, which row[j - 1] no longer holds once
        // it has been overwritten.
        int diagonal = row[0];
        row[0] = (int)i;
        for (size_t j = 1; j <= n; j++) {
            int change = diagonal + (tolower((unsigned char)a[i - 1]) != tolower((unsigned char)b[j - 1]));
            diagonal = row[j];
            int best = change < row[j] + 1 ? change : row[j] + 1;
            row[j] = best < row[j - 1] + 1 ? best : row[j - 1] + 1;
        }
    }
    return row[n];
}

static const char *stem(const char *s)
{
    return tolower((unsigned char)s[0]) == 'q' && tolower((unsigned char)s[1]) == 'v' && s[2] == '_' ? s + 3 : s;
}

void nearest_names(const char *name, const char *const *names, int count, char *out, size_t size)
{
    name = stem(name);
    // Five letters such as pset9 allow (5 + 1) / 3 = 2 edits. best starts one higher, so when
    // nothing is near enough the second loop does not run and out stays empty.
    const int most_edits = (int)(strlen(name) + 1) / 3;
    int best = most_edits + 1;
    for (int i = 0; i < count; i++) {
        int d = distance(name, stem(names[i]));
        if (d < best)
            best = d;
    }
    out[0] = 0;
    size_t used = 0;
    for (int i = 0; i < count && best <= most_edits; i++) {
        size_t len = strlen(names[i]);
        // The 3 covers the comma, the space and the ending zero. A name that does not fit is
        // passed over, and a shorter one after it may still go in.
        if (distance(name, stem(names[i])) != best || used + len + 3 > size)
            continue;
        if (used > 0) {
            memcpy(out + used, ", ", 2);
            used += 2;
        }
        memcpy(out + used, names[i], len + 1);
        used += len;
    }
}
