/* nearest.h: the known names closest to a misspelt one. */
#ifndef QV_PLAY_NEAREST_H
#define QV_PLAY_NEAREST_H

#include <stddef.h>

/* nearest_names: the names that take the fewest single-letter edits
 * (insert, delete, change) to reach from `name`, in their order, as
 * "a, b" into out; an empty out when none is within a third of the
 * name's letters. Case and a leading qv_ on either side are not counted,
 * so pset8 and QV_PSET8 both find qv_pset8. */
void nearest_names(const char *name, const char *const *names, int count, char *out, size_t size);

#endif
