/* check_log.h: where the checked DLL's lines go: always the debugger's
 * channel, and a file as well when QV_PIX8_LOG names one. Both settings are
 * read once, when the DLL is loaded. */
#ifndef QV_CHECKED_CHECK_LOG_H
#define QV_CHECKED_CHECK_LOG_H

#include <stdint.h>

/* log_open: reads QV_PIX8_LOG and QV_PIX8_TRACE and opens the file. */
void log_open(void);
void log_close(void);

/* log_tracing: QV_PIX8_TRACE is set to something other than "" or "0". */
bool log_tracing(void);

/* log_line: one line, its end added here; written at once, so that a host
 * that faults later still leaves every line before the fault. */
void log_line(const char *text);

/* A line under construction: text is always NUL-terminated, and what does
 * not fit is cut. */
enum { line_room = 600 };
struct log_text {
    char text[line_room];
    uint32_t len;
};
void put_str(log_text &t, const char *s);
void put_int(log_text &t, int64_t v);
void put_uint(log_text &t, uint64_t v);
void put_hex(log_text &t, uint32_t v); /* 0x and eight upper-case digits */

#endif
