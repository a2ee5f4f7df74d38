/* command_table.h: the command table (src/exports/exports.txt) as the
 * sources see it. The build turns each row into a QV_COMMAND_ROW in
 * qv_commands.inc; a list of the commands is made by defining that macro
 * and including the file, so no list can lack a row or hold one too many. */
#ifndef QV_EXPORTS_COMMAND_TABLE_H
#define QV_EXPORTS_COMMAND_TABLE_H

/* What a word points at when it carries an address. */
enum word_kind {
    ptr_none,          /* the word is a number */
    ptr_screen_read,   /* a screen record the command reads through */
    ptr_screen_write,  /* a screen record whose pixels or colour table it may change */
    ptr_text_read,     /* a NUL-terminated string */
    ptr_path_write,    /* the 260-byte path buffer */
    ptr_palette_write, /* the 768-byte palette buffer */
};

/* The commands in the order of their ordinals. */
enum command_id {
#define QV_COMMAND_ROW(ordinal, name, stem, group, p1, p2, p3, p4, refused) cmd_##stem,
#include "qv_commands.inc"
#undef QV_COMMAND_ROW
    cmd_count
};

/* The ordinal of each command, by its name. */
enum command_ordinal {
#define QV_COMMAND_ROW(ordinal, name, stem, group, p1, p2, p3, p4, refused) row_##name = ordinal,
#include "qv_commands.inc"
#undef QV_COMMAND_ROW
};

#endif
