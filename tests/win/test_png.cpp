/* test_png.cpp: the hosts' PNG writer, read back: a screen drawn through
 * the DLL comes out of each form of the writer as the same colours. */
#include <stdio.h>
#include <string.h>

#include <vector>

#include <zlib.h>

#include "dib_screen.h"
#include "harness.h"
#include "png_write.h"

struct png_read {
    uint32_t w, h;
    int colour_type;
    std::vector<uint8_t> plte, raw; /* raw: the inflated rows, filter bytes kept */
    bool crc_ok;
};

static uint32_t be32(const uint8_t *p) { return (uint32_t)p[0] << 24 | p[1] << 16 | p[2] << 8 | p[3]; }

/* read_back: the chunks of the file, each CRC checked; false when the file
 * is missing, not a PNG, or its pixels do not inflate. */
static bool read_back(const char *path, png_read *r)
{
    FILE *f = fopen(path, "rb");
    if (!f)
        return false;
    std::vector<uint8_t> d;
    uint8_t buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, f)) > 0;)
        d.insert(d.end(), buf, buf + n);
    fclose(f);
    static const uint8_t sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (d.size() < 8 || memcmp(d.data(), sig, 8) != 0)
        return false;
    std::vector<uint8_t> z;
    r->crc_ok = true;
    bool ended = false;
    for (size_t pos = 8; pos + 12 <= d.size() && !ended;) {
        const uint32_t n = be32(&d[pos]);
        if (pos + 12 + n > d.size())
            return false;
        const uint8_t *type = &d[pos + 4], *body = type + 4;
        r->crc_ok &= crc32(0, type, 4 + n) == be32(body + n);
        if (memcmp(type, "IHDR", 4) == 0) {
            r->w = be32(body);
            r->h = be32(body + 4);
            r->colour_type = body[9];
        } else if (memcmp(type, "PLTE", 4) == 0)
            r->plte.assign(body, body + n);
        else if (memcmp(type, "IDAT", 4) == 0)
            z.insert(z.end(), body, body + n);
        ended = memcmp(type, "IEND", 4) == 0;
        pos += 12 + n;
    }
    const int bytes = r->colour_type == 2 ? 3 : 1;
    r->raw.resize((size_t)(1 + bytes * r->w) * r->h + 1); /* one byte more: a longer stream shows */
    uLongf got = (uLongf)r->raw.size();
    if (!ended || uncompress(r->raw.data(), &got, z.data(), (uLong)z.size()) != Z_OK)
        return false;
    r->raw.resize(got);
    return true;
}

/* colour_at: red, green, blue of pixel (x, y), top row 0, of a read file. */
static void colour_at(const png_read *r, int x, int y, uint8_t rgb[3])
{
    const int bytes = r->colour_type == 2 ? 3 : 1;
    const uint8_t *p = &r->raw[(size_t)(1 + bytes * r->w) * y + 1 + bytes * x];
    for (int k = 0; k < 3; k++)
        rgb[k] = bytes == 3 ? p[k] : r->plte[3 * p[0] + k];
}

WIN_TEST(png_forms_show_the_screen)
{
    /* a width no multiple of 4 (plain memory, no padding) and a DIB section */
    for (const int w : {7, 12}) {
        const int h = 5;
        RGBQUAD colours[256];
        for (int i = 0; i < 256; i++)
            colours[i] = RGBQUAD{(BYTE)(255 - i), (BYTE)(i * 3), (BYTE)(i * 7 + 1), 0};
        dib_screen s;
        CHECK(dib_screen_make(&s, w, h, colours, 9));
        const int32_t scr = as_word(&s.rec);
        for (int i = 0; i < w * h; i += 3)
            CHECK_EQ(cmd("qv_pset8", scr, i % w, i / w, i * 11 % 256), 0);

        /* the screen's rows as a host hands them over: 24-bit blue, green,
         * red rows padded to 4 bytes, and red, green, blue rows unpadded */
        const int bgr_stride = (3 * w + 3) & ~3;
        std::vector<uint8_t> bgr((size_t)bgr_stride * h), rgb((size_t)3 * w * h);
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) {
                const RGBQUAD &q = s.table[dib_at(&s, x, y)];
                uint8_t *b = &bgr[(size_t)y * bgr_stride + 3 * x], *c = &rgb[3 * ((size_t)y * w + x)];
                b[0] = c[2] = q.rgbBlue;
                b[1] = c[1] = q.rgbGreen;
                b[2] = c[0] = q.rgbRed;
            }

        char dir[MAX_PATH], path[MAX_PATH];
        GetTempPathA(sizeof dir, dir);
        snprintf(path, sizeof path, "%sqv_png_%lu.png", dir, GetCurrentProcessId());
        struct form {
            const char *name;
            int colour_type;
        } const forms[] = {{"indexed", 3}, {"bgr", 2}, {"rgb", 2}};
        for (const form &f : forms) {
            bool written = false;
            if (f.colour_type == 3) /* bottom-up rows: the top row is the last in memory */
                written = write_png_indexed(path, w, h, s.bits + (size_t)w * (h - 1), -w, (const uint8_t *)s.table);
            else if (strcmp(f.name, "bgr") == 0)
                written = write_png_bgr(path, w, h, bgr.data(), bgr_stride);
            else
                written = write_png_rgb(path, w, h, rgb.data());
            png_read r = {};
            if (!written || !read_back(path, &r)) {
                printf("  %s, %d wide: not written or not read back\n", f.name, w);
                CHECK(false);
                continue;
            }
            CHECK(r.crc_ok);
            CHECK_EQ(r.w, w);
            CHECK_EQ(r.h, h);
            CHECK_EQ(r.colour_type, f.colour_type);
            CHECK_EQ(r.raw.size(), (size_t)(1 + (f.colour_type == 2 ? 3 : 1) * w) * h);
            int wrong = 0;
            for (int y = 0; y < h; y++) {
                wrong += r.raw[(size_t)(r.raw.size() / h) * y] != 0; /* filter: none */
                for (int x = 0; x < w; x++) {
                    uint8_t c[3];
                    colour_at(&r, x, y, c);
                    const RGBQUAD &q = s.table[dib_at(&s, x, y)];
                    wrong += c[0] != q.rgbRed || c[1] != q.rgbGreen || c[2] != q.rgbBlue;
                }
            }
            if (wrong)
                printf("  %s, %d wide: %d pixels or filter bytes wrong\n", f.name, w, wrong);
            CHECK_EQ(wrong, 0);
        }
        DeleteFileA(path);
        dib_screen_free(&s);
    }
    uint8_t one[3] = {1, 2, 3};
    CHECK(!write_png_rgb("Z:\\no\\such\\folder\\qv.png", 1, 1, one));
}
