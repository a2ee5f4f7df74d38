/* encoding.cpp: UTF-8 with or without its mark, and UTF-16 with its mark. */
#include "encoding.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

// Converts a script file's bytes to zero-terminated UTF-8 in a buffer the caller must free.
// decode_script looks at the leading bytes: marked UTF-16 goes through from_utf16, which joins
// surrogate pairs and hands each code point to put_utf8, while other input is copied as it stands,
// without checking that it is valid UTF-8. Both paths then share one search for NULs.
static char *put_utf8(char *out, uint32_t c)
{
    if (c < 0x80) {
        *out++ = (char)c;
    } else if (c < 0x800) {
        *out++ = (char)(0xC0 | c >> 6);
        *out++ = (char)(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        *out++ = (char)(0xE0 | c >> 12);
        *out++ = (char)(0x80 | (c >> 6 & 0x3F));
        *out++ = (char)(0x80 | (c & 0x3F));
    } else {
        *out++ = (char)(0xF0 | c >> 18);
        *out++ = (char)(0x80 | (c >> 12 & 0x3F));
        *out++ = (char)(0x80 | (c >> 6 & 0x3F));
        *out++ = (char)(0x80 | (c & 0x3F));
    }
    return out;
}

/* from_utf16: units after the mark, high byte first when big_endian,
 * into text; returns the end of what it wrote. A unit becomes at most 3
 * bytes (a pair of units, 4), so text needs 3 bytes a unit. */
static char *from_utf16(const uint8_t *p, size_t units, bool big_endian, char *text)
{
    char *out = text;
    for (size_t i = 0; i < units; i++) {
        const uint8_t *u = p + 2 * i;
        uint32_t c = big_endian ? (uint32_t)(u[0] << 8 | u[1]) : (uint32_t)(u[1] << 8 | u[0]);
        // The bound on i keeps a high surrogate in the last unit from reading past the input.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < units) {
            const uint8_t *v = u + 2;
            uint32_t low = big_endian ? (uint32_t)(v[0] << 8 | v[1]) : (uint32_t)(v[1] << 8 | v[0]);
            if (low >= 0xDC00 && low < 0xE000) {
                // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600, written as F0 9F 98 80.
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                i++;
            }
        }
        // A joined pair is above this range, so only an unpaired half is replaced; the unit after
        // it is still decoded on its own.
        if (c >= 0xD800 && c < 0xE000)
            c = 0xFFFD;
        out = put_utf8(out, c);
    }
    return out;
}

char *decode_script(const uint8_t *bytes, size_t size, char *problem, size_t problem_size)
{
    const bool utf16 = size >= 2 && ((bytes[0] == 0xFF && bytes[1] == 0xFE) || (bytes[0] == 0xFE && bytes[1] == 0xFF));
    if (utf16 && size % 2 != 0) {
        snprintf(problem, problem_size, "UTF-16 (it starts with a UTF-16 byte-order mark) of an odd length, %u bytes",
                 (unsigned)size);
        return nullptr;
    }
    // The mark is counted but not written, and the extra byte holds the terminator, so even an
    // empty file gets a buffer.
    char *text = (char *)malloc(utf16 ? 3 * (size / 2) + 1 : size + 1);
    if (!text) {
        snprintf(problem, problem_size, "out of memory");
        return nullptr;
    }
    size_t length;
    if (utf16) {
        length = (size_t)(from_utf16(bytes + 2, size / 2 - 1, bytes[0] == 0xFE, text) - text);
    } else {
        size_t skip = size >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF ? 3 : 0;
        length = size - skip;
        memcpy(text, bytes + skip, length);
    }
    text[length] = 0;
    // Only length bytes are searched, which leaves out the terminator just added. The line is 1
    // plus the newlines before the NUL.
    if (const char *nul = (const char *)memchr(text, 0, length)) {
        int line = 1;
        for (const char *p = text; p < nul; p++)
            line += *p == '\n';
        snprintf(problem, problem_size, "a NUL %s on line %d%s", utf16 ? "character" : "byte", line,
                 utf16 ? "" : " (UTF-16 is read only with its byte-order mark)");
        free(text);
        return nullptr;
    }
    return text;
}
