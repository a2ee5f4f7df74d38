/* png.cpp: a minimal PNG writer (stored deflate blocks, no compression). */
#include "png.h"

#include <stdio.h>

#include <vector>

// Builds a PNG from 8-bit indexed or 24-bit pixels. Each public writer lays out the rows top first
// with a filter byte before each, and write_png adds the signature, header, optional palette,
// image data and end chunk. The CRC table is shared by the chunks, so write_png fills it before it
// writes the first one.
static uint32_t crc_table[256];

static void make_crc_table(void)
{
    for (uint32_t n = 0; n < 256; n++) {
        uint32_t c = n;
        for (int k = 0; k < 8; k++)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        crc_table[n] = c;
    }
}

static void put32(std::vector<uint8_t> &v, uint32_t x)
{
    // PNG numbers are big-endian, and each push keeps only the low byte.
    v.push_back(x >> 24);
    v.push_back(x >> 16);
    v.push_back(x >> 8);
    v.push_back(x);
}

static void chunk(FILE *f, const char *type, const std::vector<uint8_t> &data)
{
    std::vector<uint8_t> c;
    put32(c, (uint32_t)data.size());
    c.insert(c.end(), type, type + 4);
    c.insert(c.end(), data.begin(), data.end());
    uint32_t crc = 0xFFFFFFFFu;
    // The CRC covers type and data but not the length, so it starts past the first four bytes.
    for (size_t i = 4; i < c.size(); i++)
        crc = crc_table[(crc ^ c[i]) & 0xFF] ^ (crc >> 8);
    put32(c, crc ^ 0xFFFFFFFFu);
    fwrite(c.data(), 1, c.size(), f);
}

/* The image data as a zlib stream of stored blocks. */
static std::vector<uint8_t> zlib_stored(const std::vector<uint8_t> &raw)
{
    std::vector<uint8_t> z = {0x78, 0x01};
    size_t pos = 0;
    // A stored block's length is 16 bits. A 640 x 480 indexed image has 641 * 480 = 307680 bytes:
    // four blocks of 65535 and a last one of 45540. Testing at the end gives empty input its final
    // block too.
    do {
        size_t n = raw.size() - pos < 65535 ? raw.size() - pos : 65535;
        z.push_back(pos + n == raw.size() ? 1 : 0);
        z.push_back(n & 0xFF);
        z.push_back(n >> 8);
        // The length is followed by its one's complement, which decoders check.
        z.push_back(~n & 0xFF);
        z.push_back((~n >> 8) & 0xFF);
        z.insert(z.end(), raw.begin() + pos, raw.begin() + pos + n);
        pos += n;
    } while (pos < raw.size());
    // Adler-32 of the uncompressed bytes; reducing at each byte keeps both sums below 65521, so
    // they pack into 32 bits.
    uint32_t a = 1, b = 0;
    for (uint8_t x : raw) {
        a = (a + x) % 65521;
        b = (b + a) % 65521;
    }
    put32(z, (b << 16) | a);
    return z;
}

static bool write_png(const char *path, int w, int h, int colour_type, const std::vector<uint8_t> &raw,
                      const RGBQUAD *colours)
{
    make_crc_table();
    FILE *f = fopen(path, "wb");
    if (!f)
        return false;
    static const uint8_t sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    fwrite(sig, 1, 8, f);
    std::vector<uint8_t> ihdr;
    put32(ihdr, w);
    put32(ihdr, h);
    ihdr.insert(ihdr.end(), {8, (uint8_t)colour_type, 0, 0, 0});
    chunk(f, "IHDR", ihdr);
    if (colours) {
        std::vector<uint8_t> plte;
        for (int i = 0; i < 256; i++)
            plte.insert(plte.end(), {colours[i].rgbRed, colours[i].rgbGreen, colours[i].rgbBlue});
        chunk(f, "PLTE", plte);
    }
    chunk(f, "IDAT", zlib_stored(raw));
    chunk(f, "IEND", {});
    bool ok = ferror(f) == 0;
    // fclose comes first so that it runs even after a write error, and its flush can itself fail.
    return fclose(f) == 0 && ok;
}

bool write_png_indexed(const char *path, int w, int h, const uint8_t *top_row, int stride, const RGBQUAD *colours)
{
    std::vector<uint8_t> raw;
    for (int y = 0; y < h; y++) {
        raw.push_back(0); /* filter: none */
        const uint8_t *row = top_row + (ptrdiff_t)y * stride;
        raw.insert(raw.end(), row, row + w);
    }
    return write_png(path, w, h, 3, raw, colours);
}

bool write_png_bgr(const char *path, int w, int h, const uint8_t *top_row, int stride)
{
    std::vector<uint8_t> raw;
    for (int y = 0; y < h; y++) {
        raw.push_back(0);
        const uint8_t *row = top_row + (ptrdiff_t)y * stride;
        for (int x = 0; x < w; x++)
            raw.insert(raw.end(), {row[3 * x + 2], row[3 * x + 1], row[3 * x]});
    }
    return write_png(path, w, h, 2, raw, nullptr);
}
