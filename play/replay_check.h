/* replay_check.h: what the recording says each screen holds after each
 * call, and the check of the replay's screens against it.
 *
 * Each screen's expected bytes start as its capture and take the changes
 * the recording lists for each call; after a call on a screen the replay's
 * screen must equal them byte for byte, colour table and pixels. */
#ifndef QV_PLAY_REPLAY_CHECK_H
#define QV_PLAY_REPLAY_CHECK_H

#include <stdint.h>

#include "screen.h"

/* replay_open_changes: the recording's changes file; false when it cannot
 * be read. *records: how many calls it says changed a screen. */
bool replay_open_changes(const char *path, long *records);

/* replay_loaded: screen n was loaded from a capture (body: colour table,
 * then pixels). */
void replay_loaded(int n, const uint8_t *body, int w, int h);

/* replay_after_call: after the call-th call, which worked on screen n (0:
 * none), with play the replay's screen; false when the screen differs from
 * the recording, after printing "line L: CALL: ..." with the first
 * differing pixel or colour-table entry and how many differ. */
bool replay_after_call(uint32_t call, int n, const play_screen *play, int line, const char *call_text);

/* replay_expected: what the recording says screen n holds now (colour
 * table, then pixels), or null when there is no recording of it. */
const uint8_t *replay_expected(int n);

/* replay_checked: the screens compared so far. */
uint32_t replay_checked(void);

#endif
