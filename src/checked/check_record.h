/* check_record.h: the tests of a screen record and of the memory a command
 * reaches through it, shared by the command rules. Each test that fails
 * writes its one line, naming the call, and answers false. */
#ifndef QV_CHECKED_CHECK_RECORD_H
#define QV_CHECKED_CHECK_RECORD_H

#include <stdint.h>

#include "check_call.h"
#include "check_memory.h"
#include "../base/screen.h"

/* check_begin: a line of the kind that starts with the call; check_end
 * ends and writes it. */
void check_begin(log_text &t, const check_call &c, msg_kind kind);
void check_end(log_text &t);

/* check_refuse: the whole line of a refused call, text after the call. */
void check_refuse(const check_call &c, msg_kind kind, const char *text);

/* check_fault: ends and writes a line about memory from address that f
 * finds unusable: the first unusable byte when it is not the first one,
 * then why. */
void check_fault(log_text &t, uint32_t address, const mem_fault &f);

/* range_ok: size bytes from address usable with the access; else one line,
 * of the kind null with null_text for a null address, otherwise of the kind
 * after it with what and where it fails. */
bool range_ok(const check_call &c, msg_kind null, const char *null_text, const char *what, uint32_t address,
              uint32_t size, mem_access access);

/* record_of: the screen record of word 1, or null when it cannot be used. */
const screen_rec *record_of(const check_call &c, mem_access access);

bool pixels_ok(const check_call &c, const screen_rec *s, mem_access access);
bool colours_ok(const check_call &c, const screen_rec *s, mem_access access);

/* Fields that are only reported: a window handle that is not a window, a
 * pal_mode other than 0 and 1. */
void window_word(const check_call &c, const screen_rec *s);
void pal_mode_word(const check_call &c, const screen_rec *s);

/* screen_ok: record and pixel bytes, and the colour table when the command
 * reads it. */
bool screen_ok(const check_call &c, mem_access pixels, bool colours);

#endif
