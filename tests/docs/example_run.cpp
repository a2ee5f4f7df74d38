/* example_run.cpp: runs one C example of the reference on a screen made as
 * the playground makes the screen of the script beside it, then prints the
 * screen's pixel bytes in memory order, as the playground's `bytes` line
 * does, so that the two can be compared.
 *
 *   example_run N [W H PALETTE FILL]
 *
 * Example N is the N-th function of the generated examples.c (in the order
 * of the reference); without a size it runs with an empty record. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "palettes.h"
#include "screen.h"

extern "C" {
extern qv_screen_rec screen;
extern void (*const examples[])(void);
extern const int example_count;
}

int main(int argc, char **argv)
{
    if (argc != 2 && argc != 6) {
        fprintf(stderr, "usage: example_run N [W H PALETTE FILL]\n");
        return 1;
    }
    const int n = atoi(argv[1]);
    if (n < 0 || n >= example_count) {
        fprintf(stderr, "no example %d\n", n);
        return 1;
    }
    play_screen s;
    memset(&s, 0, sizeof s);
    if (argc == 6) {
        int palette = -1;
        for (int i = 0; i < palette_count; i++)
            if (strcmp(argv[4], palette_names[i]) == 0)
                palette = i;
        if (palette < 0 || !screen_make(&s, atoi(argv[2]), atoi(argv[3]), palette, atoi(argv[5]))) {
            fprintf(stderr, "cannot make the screen\n");
            return 1;
        }
    }
    screen = s.rec;
    examples[n]();
    printf("bytes");
    for (int i = 0; i < screen.width * screen.height; i++)
        printf(" %02x", screen.bits[i]);
    printf("\n");
    s.rec = screen;
    screen_free(&s);
    return 0;
}
