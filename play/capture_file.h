/* capture_file.h: the files of a recording the checked DLL writes.
 *
 * A capture (screen-NNNNNN.qvsc) is one screen exactly: "QVSC", the version
 * 1, width and height as 32-bit little-endian words, the 1024 bytes of the
 * colour table (blue, green, red, reserved for each entry) and the pixels in
 * memory order (rows bottom-up, each exactly `width` bytes).
 *
 * changes.bin is "QVCH" and the version 1, then one record per call that
 * changed a screen: the call's number (its place among the script's calls,
 * from 1), the screen's number and a count of runs, each run its offset,
 * its length and its bytes. Offsets count through the capture's body: 0 to
 * 1023 the colour table, 1024 on the pixels. Every number is a 32-bit
 * little-endian word. */
#ifndef QV_PLAY_CAPTURE_FILE_H
#define QV_PLAY_CAPTURE_FILE_H

#include <stdint.h>
#include <stdio.h>

#include <vector>

enum { capture_table = 1024, capture_side_max = 32767 };

struct capture {
    int32_t width, height;
    std::vector<uint8_t> body; /* colour table, then pixels */
};

/* read_capture: false with the reason in why (a sentence) when the file
 * cannot be read or is not a capture. */
bool read_capture(const char *path, capture *c, const char **why);

/* One record of changes.bin. */
struct change_run {
    uint32_t offset;
    std::vector<uint8_t> bytes;
};
struct change_record {
    uint32_t call, screen;
    std::vector<change_run> runs;
};

/* open_changes: the file with its header read; null when it cannot be. */
FILE *open_changes(const char *path);

/* next_change: the next record; false at the end (or a torn record). */
bool next_change(FILE *f, change_record *r);

#endif
