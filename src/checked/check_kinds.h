/* check_kinds.h: every kind of line the checked DLL writes about a call,
 * with the number that opens the line and that QV_PIX8_MUTE names. The
 * numbers never change once given: a host's muting list stays valid from one
 * version to the next. Kinds 1 ... 99 refuse the call; 101 and above are
 * warnings, the call runs; 121 and above are the recorder's (it never fails
 * a call either). Each memory block has two kinds, its pointer null and the
 * block not usable, one after the other. */
#ifndef QV_CHECKED_CHECK_KINDS_H
#define QV_CHECKED_CHECK_KINDS_H

enum msg_kind {
    msg_record_null = 1,
    msg_record_bad = 2,
    msg_pixels_null = 3,
    msg_pixels_bad = 4,
    msg_colours_null = 5,
    msg_colours_bad = 6,
    msg_palette_null = 7,
    msg_palette_bad = 8,
    msg_path_null = 9,
    msg_path_bad = 10,
    msg_text_null = 11,
    msg_text_bad = 12,
    msg_pixels_too_many = 13,

    msg_slot_range = 101,
    msg_colour_above = 102,
    msg_colour_negative = 103,
    msg_index_range = 104,
    msg_angle_range = 105,
    msg_keep_outside = 106,
    msg_no_rotation = 107,
    msg_rotation_empty = 108,
    msg_pal_mode = 109,
    msg_not_window = 110,
    msg_negative_side = 111,

    msg_record_bound = 121,
    msg_record_folder = 122,
    msg_record_ends = 123,
    msg_record_limit = 124,

    msg_kind_limit = 128 /* every number lies below this */
};

static inline bool kind_refuses(msg_kind k) { return k < 100; }

#endif
