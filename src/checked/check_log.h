/* check_log.h: where the checked DLL's lines go: always the debugger's
 * channel, and a file or the console as well when QV_PIX8_LOG names one.
 * The settings are read once, when the DLL is loaded. */
#ifndef QV_CHECKED_CHECK_LOG_H
#define QV_CHECKED_CHECK_LOG_H

#include <stdint.h>

#include "check_kinds.h"

/* log_open: reads QV_PIX8_LOG, QV_PIX8_TRACE, QV_PIX8_MUTE and
 * QV_PIX8_BREAK and opens the log. log_close: the count of a line still
 * being repeated, then the log closed. */
void log_open(void);
void log_close(void);

/* log_tracing: QV_PIX8_TRACE is set to something other than "" or "0". */
bool log_tracing(void);

/* log_line: one line, its end added here; written at once, so that a host
 * that faults later still leaves every line before the fault. A line that
 * comes again and again in a row is written repeat_limit times, then only
 * counted; the count is written before the next other line, or at close. */
enum { repeat_limit = 10 };
void log_line(const char *text);

/* A line under construction: text is always NUL-terminated, and what does
 * not fit is cut. A message line also carries its kind and the address
 * its call returns to in the host. */
enum { line_room = 600 };
struct log_text {
    char text[line_room];
    uint32_t len;
    msg_kind kind;
    uint32_t caller;
};
void put_str(log_text &t, const char *s);
void put_int(log_text &t, int64_t v);
void put_uint(log_text &t, uint64_t v);
void put_hex(log_text &t, uint32_t v); /* 0x and eight upper-case digits */

/* log_start: a message line of the kind: "#4 refused: " or "#102 warning: ".
 * caller is 0 for a line that no call gave (one written at load). */
void log_start(log_text &t, msg_kind kind, uint32_t caller);

/* log_message: ends a message line with its caller, if any, and writes it,
 * unless QV_PIX8_MUTE names its kind. */
void log_message(log_text &t);

/* log_call_begins: a new call is checked. log_break_wanted: QV_PIX8_BREAK is
 * set and the call now checked wrote a line that refuses it. */
void log_call_begins(void);
bool log_break_wanted(void);

#endif
