/* script.h: the playground's script, read whole before anything runs.
 *
 * One instruction a line, words apart by blanks, '#' to the end of the line
 * is a comment:
 *
 *   screen W H [PALETTE [FILL]]  a new screen (it replaces the last one)
 *   pos X Y                      the screen's current drawing position
 *   set FIELD VALUE              another field of the screen's record
 *   text STRING                  the rest of the line, into @buffer
 *   NAME W1 W2 W3 W4             a command with its four words
 *   dump                         the screen's pixels, top row first
 *   bytes                        the screen's pixel bytes in memory order
 *   png FILE [SCALE]             the screen as a magnified picture
 *
 * and the lines a recording adds (docs/playground.md, "Record and replay"):
 *
 *   load-screen N FILE           screen N from a capture file; it becomes current
 *   use N                        screen N becomes current
 *   changes FILE                 what each call changed, to check the screens by
 *   expect R                     the call before must have returned R
 *   answer R                     the next qv_dialog returns R with @buffer's text
 *
 * A number is decimal or 0x hex, with an optional minus; @screen stands for
 * the current screen's record, @screenN for screen N's, @palette for a
 * 768-byte buffer, @buffer for a 260-byte one. */
#ifndef QV_PLAY_SCRIPT_H
#define QV_PLAY_SCRIPT_H

#include <stdint.h>

enum { max_lines = 4096, text_size = 260, max_screens = 4096 };

enum op_kind { op_call, op_screen, op_pos, op_set, op_text, op_dump, op_bytes, op_png, op_load, op_use, op_changes,
               op_expect, op_answer };

/* A word of a call: a number, or a buffer of the playground whose address
 * is taken when the line runs; for word_screen, value is the screen's
 * number, 0 for the current one. */
enum word_kind { word_number, word_screen, word_palette, word_buffer };
struct word {
    word_kind kind;
    int32_t value;
};

struct op {
    op_kind kind;
    int line;
    int command;  /* op_call: index into the export list */
    word words[4];
    int field;    /* op_set: index into field_names; op_screen: palette */
    int32_t n[3]; /* screen W H FILL, pos X Y, set VALUE, png SCALE, load-screen N, use N, expect R, answer R */
    char text[text_size]; /* op_text: the string; op_png, op_load, op_changes: the file name */
};

struct script {
    op ops[max_lines];
    int op_count;
    int errors;
};

enum field_id { field_pal_mode, field_window_id, field_redraw, field_view_x, field_view_y, field_fore_color };
extern const char *const field_names[];
extern const int field_count;

/* parse_script: reads the whole text; every bad line is reported on stderr
 * as "line N: what is wrong" and counted in s->errors. */
void parse_script(script *s, const char *text);

/* What the lines before tell about the next one: which screens exist, the
 * size of the current one when a screen line made it, whether a call came. */
struct parse_state {
    int errors;
    int current;
    bool defined[max_screens + 1];
    int32_t size[2]; /* of the current screen; 0 when it was loaded */
    bool had_call;
};
void parse_begin(parse_state *p);

/* parse_text_line: the line from begin to end (its number `line`) into o;
 * false for a blank line or a bad one (reported and counted). */
bool parse_text_line(parse_state *p, const char *begin, const char *end, int line, op *o);

/* parse_number: decimal or 0x hex with an optional minus, -2^31 ... 2^32 - 1
 * (values above 2^31 - 1 wrap to 32 bits, as a word does). *out is set
 * only for number_ok. */
enum number_form { number_ok, number_bad, number_out_of_range };
number_form parse_number(const char *word, int32_t *out);

#endif
