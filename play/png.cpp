/* png.cpp: signature, IHDR, one IDAT and IEND; rows unfiltered. */
#include "png.h"

#include <stdio.h>

#include "deflate.h"

// Builds a whole PNG in memory, then writes it in one go. write_png_rgb fills crc_table first,
// since chunk needs it for the checksum; it then puts a filter byte before each row, has
// zlib_fixed compress the rows and wraps each part with chunk, whose numbers put32 writes highest
// byte first.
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
    for (int k = 3; k >= 0; k--)
        v.push_back((uint8_t)(x >> (8 * k)));
}

static void chunk(std::vector<uint8_t> &file, const char *type, const std::vector<uint8_t> &data)
{
    put32(file, (uint32_t)data.size());
    // Taken after the length is written, because a PNG checksum covers the type and the data but
    // not the length.
    size_t start = file.size();
    file.insert(file.end(), type, type + 4);
    file.insert(file.end(), data.begin(), data.end());
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = start; i < file.size(); i++)
        crc = crc_table[(crc ^ file[i]) & 0xFF] ^ (crc >> 8);
    put32(file, crc ^ 0xFFFFFFFFu);
}

bool write_png_rgb(const char *path, int w, int h, const uint8_t *rgb)
{
    make_crc_table();
    // The filter byte counts as part of the row: 10 pixels take 31 bytes.
    const int row_bytes = 1 + 3 * w;
    std::vector<uint8_t> raw;
    raw.reserve((size_t)row_bytes * h);
    for (int y = 0; y < h; y++) {
        raw.push_back(0); /* filter: none */
        raw.insert(raw.end(), rgb + (size_t)y * 3 * w, rgb + (size_t)(y + 1) * 3 * w);
    }
    std::vector<uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> ihdr;
    put32(ihdr, w);
    put32(ihdr, h);
    ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0}); /* 8 bits, truecolour */
    chunk(file, "IHDR", ihdr);
    chunk(file, "IDAT", zlib_fixed(raw, row_bytes));
    chunk(file, "IEND", {});
    FILE *f = fopen(path, "wb");
    if (!f)
        return false;
    bool ok = fwrite(file.data(), 1, file.size(), f) == file.size();
    // fclose stands first so that the file is closed even after a short write; an error that shows
    // only on flushing also gives false.
    return fclose(f) == 0 && ok;
}
