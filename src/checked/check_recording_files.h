/* check_recording_files.h: the recording's folder and the files it writes
 * there (script.qvs, changes.bin and the screen captures), their bound in
 * bytes, and the stop that any trouble with them ends the recording with,
 * in one log line of its own. */
#ifndef QV_CHECKED_CHECK_RECORDING_FILES_H
#define QV_CHECKED_CHECK_RECORDING_FILES_H

#include <stdint.h>

#include "check_call.h"
#include "check_kinds.h"
#include "check_recording_screens.h"

/* The recording's default bound, in MiB. */
enum { record_default_mib = 256 };

/* recording_open: reads QV_PIX8_RECORD and QV_PIX8_RECORD_LIMIT and opens
 * the folder's files; recording_close: the script's last line, then every
 * file closed and every screen forgotten. */
void recording_open(void);
void recording_close(void);
bool recording_on(void);

/* recording_in_call: the call under way, named in the recorder's own log
 * lines; null while the DLL loads and unloads. */
void recording_in_call(const check_call *c);

/* recording_stop: the recording ends here, with a last comment in the
 * script and one log line saying why. */
void recording_stop(msg_kind kind, const char *why);

/* calls_written: the call lines written so far, the tag of their changes. */
uint32_t calls_written(void);

/* script_out: bytes straight to the script. write_call: a call's lines to
 * the script and its changes record (delta_len bytes, 0 for none) to
 * changes.bin, the call counted first. A failed write stops the recording. */
void script_out(const void *data, uint32_t n);
void write_call(const char *lines, uint32_t n, const uint8_t *delta, uint32_t delta_len);

/* bound_holds: whether more bytes still fit in the bound, with room kept
 * for the line that says the recording stops; when not, the recording
 * stops there. */
bool bound_holds(uint64_t more);

/* next_capture_name: the name of the capture the next write_capture makes,
 * as a load-screen line names it. capture_size: the bytes of t's capture
 * file. write_capture: t's copy as that file; false when the recording
 * stopped instead. */
enum { capture_name_room = 20 };
void next_capture_name(char *out);
uint64_t capture_size(const tracked *t);
bool write_capture(const tracked *t);

#endif
