/* capture_file.cpp: reading captures and change records. */
#include "capture_file.h"

#include <string.h>

// Reads the binary files of a recording, assembling each number from single bytes so that the
// machine's byte order does not matter. read_capture loads a whole screen and closes its file.
// Change records are streamed instead: open_changes checks the header and leaves the file at the
// first record, and each next_change call continues from there, leaving the closing to the caller.
static bool word_at(FILE *f, uint32_t *out)
{
    uint8_t b[4];
    if (fread(b, 1, 4, f) != 4)
        return false;
    *out = (uint32_t)b[0] | (uint32_t)b[1] << 8 | (uint32_t)b[2] << 16 | (uint32_t)b[3] << 24;
    return true;
}

bool read_capture(const char *path, capture *c, const char **why)
{
    FILE *f = fopen(path, "rb");
    if (!f) {
        *why = "it cannot be opened";
        return false;
    }
    char magic[4];
    uint32_t version = 0, w = 0, h = 0;
    bool ok = fread(magic, 1, 4, f) == 4 && memcmp(magic, "QVSC", 4) == 0 && word_at(f, &version) && version == 1 &&
              word_at(f, &w) && word_at(f, &h);
    // The sides are checked before the size is computed: the largest body, 1024 + 32767 * 32767 =
    // 1073677313 bytes, still fits a 32-bit size_t.
    if (!ok || w < 1 || w > capture_side_max || h < 1 || h > capture_side_max) {
        *why = "it is not a capture of version 1";
        fclose(f);
        return false;
    }
    c->width = (int32_t)w;
    c->height = (int32_t)h;
    c->body.resize(capture_table + (size_t)w * h);
    // When the file is short, c already has the new size and a partly filled body, so its contents
    // count only on true.
    ok = fread(c->body.data(), 1, c->body.size(), f) == c->body.size();
    fclose(f);
    if (!ok)
        *why = "it ends early";
    return ok;
}

FILE *open_changes(const char *path)
{
    FILE *f = fopen(path, "rb");
    char magic[4];
    uint32_t version = 0;
    if (f && (fread(magic, 1, 4, f) != 4 || memcmp(magic, "QVCH", 4) != 0 || !word_at(f, &version) || version != 1)) {
        fclose(f);
        return nullptr;
    }
    return f;
}

bool next_change(FILE *f, change_record *r)
{
    uint32_t runs = 0;
    if (!word_at(f, &r->call) || !word_at(f, &r->screen) || !word_at(f, &runs))
        return false;
    r->runs.resize(runs);
    for (change_run &run : r->runs) {
        uint32_t length = 0;
        if (!word_at(f, &run.offset) || !word_at(f, &length) || length > capture_table + (uint32_t)capture_side_max * capture_side_max)
            return false;
        run.bytes.resize(length);
        if (fread(run.bytes.data(), 1, length, f) != length)
            return false;
    }
    return true;
}
