/* check_recording.h: with QV_PIX8_RECORD=DIR, the checked DLL writes the
 * host's run into DIR as it goes: a script the playground replays (every
 * call with its words, the record fields it reads and its result), the
 * screens the calls work on, captured exactly whenever the host changed
 * them between calls, and what each call changed in them. The format is in
 * docs/checked.md ("Record and replay").
 *
 * Recording never changes a call: it reads the host's memory only where the
 * checks found it readable, and any trouble of its own (a folder it cannot
 * write, its size bound, memory) ends the recording with one log line. */
#ifndef QV_CHECKED_CHECK_RECORDING_H
#define QV_CHECKED_CHECK_RECORDING_H

#include <stdint.h>

#include "check_call.h"

/* record_open: reads QV_PIX8_RECORD and QV_PIX8_RECORD_LIMIT (MiB) and
 * starts the recording; after log_open. record_close: ends it. */
void record_open(void);
void record_close(void);

/* Around each call: record_begin before the command runs (it captures the
 * screen when the host changed it), record_end after, with the result. A
 * refused call is kept as a comment only: it ran nothing. */
void record_begin(const check_call &c);
void record_end(const check_call &c, int32_t result);
void record_refused(const check_call &c, int32_t result);

#endif
