/* script.cpp: reading a script into instructions, every line checked before
 * any of them runs. */
#include "script.h"

#include <stdio.h>
#include <string.h>

#include "export_list.h"
#include "nearest.h"
#include "palettes.h"

// Turns script lines into op records. parse_text_line cuts off the comment, split makes words of
// the rest, and parse_line picks the instruction by its first word, trying the recording lines
// first and the library's commands last. parse_state carries what earlier lines established
// (screens made, the current one and its size, whether a call came), so it has to start with
// parse_begin and see the lines in script order. A bad line is reported through bad, which raises
// the error count, and parse_script goes on to the next line, so one pass can show several
// mistakes.
const char *const field_names[] = {"pal_mode", "window_id", "redraw", "view_x", "view_y", "fore_color"};
// Has to match the number of names above. Their order has to follow field_id in script.h, because
// parse_line stores the index of the name found as the field.
const int field_count = 6;

enum {
    command_count = sizeof qv_export_list / sizeof qv_export_list[0],
    max_words = 8,
    word_size = 64,
    max_picture_side = 4096 /* a 4096 x 4096 picture is already 48 MB of pixels */
};

// Takes the sign, then the base, then the digits. Hex may be signed too: "-0x10" gives -16.
number_form parse_number(const char *w, int32_t *out)
{
    bool negative = *w == '-';
    if (negative)
        w++;
    int base = 10;
    if (w[0] == '0' && (w[1] == 'x' || w[1] == 'X')) {
        base = 16;
        w += 2;
    }
    // Nothing is left after the sign or the prefix, so "", "-" and "0x" are not numbers.
    if (*w == 0)
        return number_bad;
    uint64_t v = 0;
    bool too_big = false;
    for (; *w; w++) {
        int d;
        if (*w >= '0' && *w <= '9')
            d = *w - '0';
        else if (base == 16 && *w >= 'a' && *w <= 'f')
            d = *w - 'a' + 10;
        else if (base == 16 && *w >= 'A' && *w <= 'F')
            d = *w - 'A' + 10;
        else
            return number_bad;
        v = v * base + d;
        // Holding v at 2^32 once it passes the limit keeps the 64-bit product from overflowing,
        // however many digits follow.
        if (v > 0xFFFFFFFFu) {
            too_big = true; /* the rest must still be digits to be a number */
            v = 0x100000000u;
        }
    }
    // The limit depends on the sign: 4294967295 is accepted and stored as -1, -2147483648 is
    // accepted, -2147483649 is not. The negation is done unsigned, where wrapping is defined even
    // for 0x80000000.
    if (too_big || (negative && v > 0x80000000u))
        return number_out_of_range;
    *out = (int32_t)(uint32_t)(negative ? 0u - (uint32_t)v : (uint32_t)v);
    return number_ok;
}

/* number_problem: why word w is not taken as a number, for a message. */
static const char *number_problem(const char *w)
{
    int32_t v;
    return parse_number(w, &v) == number_out_of_range ? "is out of the 32-bit range -2147483648 to 0xFFFFFFFF"
                                                      : "is not a number";
}

/* One line cut into words. `count` counts every word, though only the
 * first max_words are kept: no instruction takes that many, so a line with
 * more is refused by its word count. `long_word` is the first word too
 * long to keep, or -1. A text line is cut after its first word, `rest`
 * keeping where the string starts (the end when there is none). */
struct line_words {
    // Zero-terminated words, the instruction's name at 0. An entry is filled only when its word
    // exists and fits, so count and long_word have to be checked before one is read.
    char w[max_words][word_size];
    int count;
    int long_word;
    char long_start[24]; /* the first letters of that word */
    const char *rest;
};

// Blanks are space, tab and carriage return, so a line ending in CR LF leaves no stray character
// on its last word.
static void split(const char *begin, const char *end, line_words *lw)
{
    lw->count = 0;
    lw->long_word = -1;
    lw->rest = end;
    const char *p = begin;
    while (p < end) {
        while (p < end && (*p == ' ' || *p == '\t' || *p == '\r'))
            p++;
        if (p >= end)
            break;
        // Tested after the blanks are skipped, so the string starts at its first non-blank and
        // keeps its inner spacing. Stopping here also exempts it from the word length limit; count
        // stays 1.
        if (lw->count == 1 && strcmp(lw->w[0], "text") == 0) {
            lw->rest = p;
            return;
        }
        const char *start = p;
        while (p < end && *p != ' ' && *p != '\t' && *p != '\r')
            p++;
        // The terminator needs a byte, so 63 characters fit and 64 are too many. Only the first
        // such word is remembered, for the message.
        if (p - start >= word_size && lw->long_word < 0) {
            lw->long_word = lw->count;
            // The word is not zero-terminated in the line; the precision stops the copy after 23
            // characters, which a word this long surely has.
            snprintf(lw->long_start, sizeof lw->long_start, "%.*s", (int)sizeof lw->long_start - 1, start);
        }
        if (lw->count < max_words && p - start < word_size) {
            memcpy(lw->w[lw->count], start, p - start);
            lw->w[lw->count][p - start] = 0;
        }
        lw->count++;
    }
}

// The one place that raises the error count. what and detail are printed back to back, so any
// space between them has to be in one of the strings.
static void bad(parse_state *s, int line, const char *what, const char *detail)
{
    fprintf(stderr, "line %d: %s%s\n", line, what, detail);
    s->errors++;
}

// The match is exact, case included; -1 when there is none.
static int find(const char *const *names, int count, const char *name)
{
    for (int i = 0; i < count; i++)
        if (strcmp(names[i], name) == 0)
            return i;
    return -1;
}

// The index found goes into op.command, so it counts positions in qv_export_list.
static int find_command(const char *name)
{
    for (int i = 0; i < command_count; i++)
        if (strcmp(qv_export_list[i].name, name) == 0)
            return i;
    return -1;
}

/* unknown_name: a name that is none of a short list, reported with the
 * list. */
static void unknown_name(parse_state *s, int line, const char *kind, const char *name, const char *const *names, int count)
{
    char detail[256];
    int n = snprintf(detail, sizeof detail, "unknown %s %s (the %ss are ", kind, name, kind);
    // snprintf returns the length it wanted, so n can pass the buffer's size; the loop condition
    // then stops before the remaining size would wrap below zero.
    for (int i = 0; i < count && n > 0 && n < (int)sizeof detail; i++)
        n += snprintf(detail + n, sizeof detail - n, "%s%s", names[i], i + 1 < count ? ", " : ")");
    bad(s, line, "", detail);
}

/* unknown_command: too many names to list, so the nearest are named. */
static void unknown_command(parse_state *s, int line, const char *name)
{
    static const char *const instructions[] = {"screen", "pos", "set", "text", "dump", "bytes", "png"};
    const int instruction_count = sizeof instructions / sizeof instructions[0];
    const char *names[instruction_count + command_count];
    for (int i = 0; i < instruction_count; i++)
        names[i] = instructions[i];
    for (int i = 0; i < command_count; i++)
        names[instruction_count + i] = qv_export_list[i].name;
    // When nothing is near enough, near is tested as an empty string and the message points to the
    // help instead.
    char near[160], detail[256];
    nearest_names(name, names, instruction_count + command_count, near, sizeof near);
    snprintf(detail, sizeof detail, "unknown command %s (%s%s%s)", name, near[0] ? "nearest: " : "", near,
             near[0] ? "; qv_play --help lists them all" : "qv_play --help lists the commands");
    bad(s, line, "", detail);
}

/* number_words: words first ... first + count - 1 as numbers into o->n;
 * false after reporting the first that does not parse. */
static bool number_words(parse_state *s, const line_words *lw, int first, int count, op *o)
{
    for (int i = 0; i < count; i++) {
        if (parse_number(lw->w[first + i], &o->n[i]) != number_ok) {
            char detail[160];
            snprintf(detail, sizeof detail, "word %d '%s' %s", first + i, lw->w[first + i], number_problem(lw->w[first + i]));
            bad(s, o->line, "", detail);
            return false;
        }
    }
    return true;
}

// count includes the name, hence the minus 1. Callers run this before they read the words: it
// guarantees that the required ones are there, and its upper limit keeps indexes inside the kept
// words.
static bool word_count(parse_state *s, const line_words *lw, int least, int most, const char *usage, int line)
{
    if (lw->count - 1 >= least && lw->count - 1 <= most)
        return true;
    char detail[96];
    snprintf(detail, sizeof detail, "%s takes %s, given %d", lw->w[0], usage, lw->count - 1);
    bad(s, line, "", detail);
    return false;
}

/* parse_line: one non-empty line into o; false when it is bad (reported). */
/* screen_number: "N" of load-screen or use, 1 to max_screens. */
static bool screen_number(parse_state *s, const char *w, int line, int32_t *out)
{
    if (parse_number(w, out) == number_ok && *out >= 1 && *out <= max_screens)
        return true;
    char detail[96];
    snprintf(detail, sizeof detail, "a screen number is 1 to %d, not %s", (int)max_screens, w);
    bad(s, line, "", detail);
    return false;
}

/* recording_line: the lines a recording adds; false when name is none of
 * them, *ok whether the line was good. */
static bool recording_line(parse_state *s, const line_words *lw, op *o, bool *ok)
{
    // The return value tells whether the name was recognised, and *ok whether the line was good. A
    // bad "use" therefore returns true with *ok false, which keeps parse_line from reporting it
    // again as an unknown command.
    const char *name = lw->w[0];
    const int line = o->line;
    *ok = false;
    if (strcmp(name, "load-screen") == 0) {
        o->kind = op_load;
        if (!word_count(s, lw, 2, 2, "N FILE", line) || !screen_number(s, lw->w[1], line, &o->n[0]))
            return true;
        // A kept word has at most 63 characters, so it fits the 260 bytes of text.
        strcpy(o->text, lw->w[2]);
        // The screen counts as made from here on, for later lines; the capture file itself is not
        // opened while parsing.
        s->defined[o->n[0]] = true;
        s->current = o->n[0];
        // A capture's size is not known from the line. Zero makes the png size check pass for such
        // a screen.
        s->size[0] = s->size[1] = 0;
    } else if (strcmp(name, "use") == 0) {
        o->kind = op_use;
        if (!word_count(s, lw, 1, 1, "N", line) || !screen_number(s, lw->w[1], line, &o->n[0]))
            return true;
        if (!s->defined[o->n[0]]) {
            bad(s, line, "use of a screen no line has made: ", lw->w[1]);
            return true;
        }
        s->current = o->n[0];
        s->size[0] = s->size[1] = 0;
    } else if (strcmp(name, "changes") == 0) {
        o->kind = op_changes;
        if (!word_count(s, lw, 1, 1, "FILE", line))
            return true;
        strcpy(o->text, lw->w[1]);
    } else if (strcmp(name, "expect") == 0 || strcmp(name, "answer") == 0) {
        // The name is one of the two by now, so its first letter settles which.
        o->kind = name[0] == 'e' ? op_expect : op_answer;
        if (!word_count(s, lw, 1, 1, "R", line) || !number_words(s, lw, 1, 1, o))
            return true;
        // One call anywhere earlier is enough; had_call is not cleared by an expect.
        if (o->kind == op_expect && !s->had_call) {
            bad(s, line, "expect before any call", "");
            return true;
        }
    } else {
        return false;
    }
    *ok = true;
    return true;
}

static bool parse_line(parse_state *s, const line_words *lw, const char *end, op *o)
{
    // current starts at 1 and moves with load-screen and use, so this asks about the screen the
    // line would work on.
    const bool have_screen = s->defined[s->current];
    const char *name = lw->w[0];
    int line = o->line;
    bool good;
    if (recording_line(s, lw, o, &good))
        return good;
    if (strcmp(name, "screen") == 0) {
        if (!word_count(s, lw, 2, 4, "W H [PALETTE [FILL]]", line) || !number_words(s, lw, 1, 2, o))
            return false;
        o->kind = op_screen;
        // Palette index 0 and fill 0 stand when the optional words are left out: "screen 64 32"
        // gives n = {64, 32, 0}.
        o->field = 0;
        o->n[2] = 0;
        if (o->n[0] < 1 || o->n[0] > 1024 || o->n[1] < 1 || o->n[1] > 1024) {
            char detail[64];
            snprintf(detail, sizeof detail, "screen sizes are 1 to 1024, not %d x %d", (int)o->n[0], (int)o->n[1]);
            bad(s, line, "", detail);
            return false;
        }
        // The assignment inside the condition keeps the index of the palette; a negative one means
        // the name is not in the list.
        if (lw->count > 3 && (o->field = find(palette_names, palette_count, lw->w[3])) < 0) {
            unknown_name(s, line, "palette", lw->w[3], palette_names, palette_count);
            return false;
        }
        if (lw->count > 4) {
            if (parse_number(lw->w[4], &o->n[2]) != number_ok || o->n[2] < 0 || o->n[2] > 255) {
                bad(s, line, "the fill is an index 0 to 255, not ", lw->w[4]);
                return false;
            }
        }
        // The line defines the screen that is current, not always number 1: after "use 3" it
        // replaces screen 3. The size is kept for the png check.
        s->defined[s->current] = true;
        s->size[0] = o->n[0];
        s->size[1] = o->n[1];
        return true;
    }
    // These work on the current screen, so one has to exist. text is not among them because it
    // fills a buffer, and a call is checked word by word further down.
    static const char *const on_screen[] = {"pos", "set", "dump", "bytes", "png"};
    if (!have_screen && find(on_screen, 5, name) >= 0) {
        bad(s, line, name, " before any screen line");
        return false;
    }
    if (strcmp(name, "pos") == 0) {
        o->kind = op_pos;
        return word_count(s, lw, 2, 2, "X Y", line) && number_words(s, lw, 1, 2, o);
    }
    if (strcmp(name, "set") == 0) {
        o->kind = op_set;
        if (!word_count(s, lw, 2, 2, "FIELD VALUE", line))
            return false;
        if ((o->field = find(field_names, field_count, lw->w[1])) < 0) {
            unknown_name(s, line, "field", lw->w[1], field_names, field_count);
            return false;
        }
        return number_words(s, lw, 2, 1, o);
    }
    if (strcmp(name, "text") == 0) {
        o->kind = op_text;
        // end is the '#' when the line has one, so the string stops there. Trailing blanks are
        // dropped before the length is tested, and 259 characters is the longest that leaves room
        // for the terminator.
        size_t n = (size_t)(end - lw->rest);
        while (n > 0 && (lw->rest[n - 1] == ' ' || lw->rest[n - 1] == '\t' || lw->rest[n - 1] == '\r'))
            n--;
        if (n >= text_size) {
            char detail[64];
            snprintf(detail, sizeof detail, "text is at most %d characters, not %u", text_size - 1, (unsigned)n);
            bad(s, line, "", detail);
            return false;
        }
        memcpy(o->text, lw->rest, n);
        o->text[n] = 0;
        return true;
    }
    if (strcmp(name, "dump") == 0 || strcmp(name, "bytes") == 0) {
        o->kind = name[0] == 'd' ? op_dump : op_bytes;
        return word_count(s, lw, 0, 0, "no words", line);
    }
    if (strcmp(name, "png") == 0) {
        o->kind = op_png;
        if (!word_count(s, lw, 1, 2, "FILE [SCALE]", line))
            return false;
        strcpy(o->text, lw->w[1]);
        // Scale 8 is the default, and it stays when the line has no second word.
        o->n[0] = 8;
        if (lw->count > 2 && (parse_number(lw->w[2], &o->n[0]) != number_ok || o->n[0] < 1 || o->n[0] > 32)) {
            bad(s, line, "the scale is 1 to 32, not ", lw->w[2]);
            return false;
        }
        // Each side is tested magnified: a screen 1024 wide passes at scale 4 (4096) but is
        // refused at the default 8 (8192), where 512 is the widest.
        if (s->size[0] * o->n[0] > max_picture_side || s->size[1] * o->n[0] > max_picture_side) {
            char detail[96];
            snprintf(detail, sizeof detail, "a picture is at most %d pixels a side: use a smaller scale",
                     (int)max_picture_side);
            bad(s, line, "", detail);
            return false;
        }
        return true;
    }
    // Commands come last, so an instruction's name wins over a command spelled the same, and
    // whatever reaches this point unmatched is an unknown command.
    if ((o->command = find_command(name)) < 0) {
        unknown_command(s, line, name);
        return false;
    }
    o->kind = op_call;
    if (!word_count(s, lw, 4, 4, "4 words", line))
        return false;
    for (int i = 0; i < 4; i++) {
        const char *w = lw->w[1 + i];
        word *out = &o->words[i];
        out->value = 0;
        int32_t n = 0;
        if (strcmp(w, "@screen") == 0)
            out->kind = word_screen;
        else if (strncmp(w, "@screen", 7) == 0 && w[7] >= '1' && w[7] <= '9' && parse_number(w + 7, &n) == number_ok &&
                 n <= max_screens) {
            out->kind = word_screen;
            out->value = n;
        } else if (strcmp(w, "@palette") == 0)
            out->kind = word_palette;
        else if (strcmp(w, "@buffer") == 0)
            out->kind = word_buffer;
        else if (parse_number(w, &out->value) == number_ok)
            out->kind = word_number;
        else {
            char detail[160];
            int32_t v;
            // The word has already failed to parse; this second try only picks the message, so
            // that a number too large is not called a non-number.
            if (parse_number(w, &v) == number_out_of_range)
                snprintf(detail, sizeof detail, "word %d '%s' %s", i + 1, w, number_problem(w));
            else
                snprintf(detail, sizeof detail, "word %d '%s' is neither a number nor @screen, @palette, @buffer", i + 1, w);
            bad(s, line, "", detail);
            return false;
        }
        // Value 0 means the current screen, so after "use 3" a plain @screen is checked as screen
        // 3.
        if (out->kind == word_screen && !s->defined[out->value ? out->value : s->current]) {
            bad(s, line, w, out->value ? " before any line that makes that screen" : " before any screen line");
            return false;
        }
    }
    // Set only once all four words are good, so a call that was refused does not satisfy a later
    // expect.
    s->had_call = true;
    return true;
}

// Clearing everything leaves no screen defined; current becomes 1 so that a first screen line
// makes screen 1.
void parse_begin(parse_state *p)
{
    memset(p, 0, sizeof *p);
    p->current = 1;
}

bool parse_text_line(parse_state *p, const char *begin, const char *end, int line, op *o)
{
    // The cut comes before the words are made, so a '#' starts a comment even inside a text string
    // or a file name.
    const char *hash = (const char *)memchr(begin, '#', end - begin);
    line_words lw;
    split(begin, hash ? hash : end, &lw);
    // Checked before anything reads the words, since the entry of a long word was never filled.
    if (lw.long_word >= 0) {
        char detail[96];
        if (lw.long_word == 0)
            snprintf(detail, sizeof detail, "the name '%s...' is longer than %d characters", lw.long_start,
                     word_size - 1);
        else
            snprintf(detail, sizeof detail, "word %d '%s...' is longer than %d characters", lw.long_word,
                     lw.long_start, word_size - 1);
        bad(p, line, "", detail);
        return false;
    }
    // A blank or comment-only line returns false without a report, so a caller tells it from a bad
    // line by the error count.
    if (lw.count == 0)
        return false;
    // Slots are reused after bad lines; clearing removes what such a line left behind.
    memset(o, 0, sizeof *o);
    o->line = line;
    return parse_line(p, &lw, hash ? hash : end, o);
}

void parse_script(script *s, const char *text)
{
    s->op_count = 0;
    parse_state p;
    parse_begin(&p);
    int line = 0;
    for (const char *at = text; *at;) {
        const char *end = strchr(at, '\n');
        if (!end)
            end = at + strlen(at);
        line++;
        static op spare;
        // With all 4096 slots taken, further lines are parsed into spare. Blank and comment lines
        // may still follow, and only another good instruction is reported as too many and ends the
        // reading.
        const bool full = s->op_count == max_lines;
        if (parse_text_line(&p, at, end, line, full ? &spare : &s->ops[s->op_count])) {
            if (full) {
                bad(&p, line, "more than 4096 instructions", "");
                break;
            }
            // The count moves only for a good line, so a bad one's slot is overwritten by the
            // next.
            s->op_count++;
        }
        // Steps over the newline, or stays on the terminator so that the loop ends after a last
        // line without one.
        at = *end ? end + 1 : end;
    }
    s->errors = p.errors;
}
