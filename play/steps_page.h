/* steps_page.h: qv_play --steps OUT: a page of pictures, one entry per call
 * that changed its screen, with the call's line, its result and the screen
 * after it.
 *
 * The page is OUT/index.html with its pictures beside it (step-NNNNNN.png),
 * plain HTML that a browser opens from the file system. Each picture is the
 * screen drawn as play/picture.h draws it, at scale 8, or as large as keeps
 * it within 1280 pixels a side; the pixels the call changed are outlined in
 * magenta (255, 0, 255): from scale 4 up, each changed cell's sides that
 * border an unchanged cell or the screen's edge are painted over, one pixel
 * wide, inside the cell; below scale 4, a one-pixel frame is drawn just
 * outside the box that holds every changed pixel, where it falls on the
 * screen. A colour table that changed is named in the caption.
 *
 * With more calls that changed a screen than the bound (--steps-max, 100 by
 * default), the first half of the bound are shown, then every Nth of the
 * rest, N chosen to keep the page near the bound, and the last. A call whose
 * result or screen differs from the recording is always shown, outlined
 * where it differs from the recording. */
#ifndef QV_PLAY_STEPS_PAGE_H
#define QV_PLAY_STEPS_PAGE_H

#include <stdint.h>

#include "screen.h"

/* steps_begin: the page is wanted, in out_dir; false when the folder
 * cannot be made. Every other routine does nothing without it. */
bool steps_begin(const char *out_dir, int max_entries);

/* steps_expect_total: how many calls will change a screen, as the
 * recording counts them. */
void steps_expect_total(long total);

void steps_loaded(int n, const play_screen *s);
void steps_after_call(int n, const play_screen *s, int line, const char *call_text, int result);

/* steps_failed: the last call differs from the recording; recorded is what
 * its screen should hold (colour table, then pixels), or null. */
void steps_failed(const uint8_t *recorded);

/* steps_finish: writes the page; false when it cannot. */
bool steps_finish(const char *title);

#endif
