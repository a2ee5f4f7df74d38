/* png_write.cpp: signature, IHDR, PLTE for indexed pictures, one IDAT and
 * IEND. */
#include "png_write.h"

#include <stddef.h>
#include <stdio.h>

#include <vector>

#include <zlib.h>

// Builds a whole PNG in memory and writes it to disk in one go. The public writers choose a colour
// type and sample order, rows_of repacks the source into top-down rows with a leading filter byte,
// and write_png compresses these and has chunk frame each part. The file is opened only after
// compression succeeds, so a zlib failure leaves an existing file untouched.
enum { colour_rgb = 2, colour_indexed = 3 };

// Most significant byte first, as PNG stores its numbers: 258 goes out as 00 00 01 02.
static void put32(std::vector<uint8_t> &v, uint32_t x)
{
    for (int k = 3; k >= 0; k--)
        v.push_back((uint8_t)(x >> (8 * k)));
}

static void chunk(std::vector<uint8_t> &file, const char *type, const std::vector<uint8_t> &data)
{
    put32(file, (uint32_t)data.size());
    // The CRC covers the type and the data but not the length, so the start is taken once the
    // length is in.
    const size_t start = file.size();
    file.insert(file.end(), type, type + 4);
    file.insert(file.end(), data.begin(), data.end());
    put32(file, (uint32_t)crc32(0, &file[start], (uInt)(file.size() - start)));
}

/* write_png: `raw` holds the rows, each led by its filter byte (none). */
static bool write_png(const char *path, int w, int h, int colour_type, const std::vector<uint8_t> &raw,
                      const std::vector<uint8_t> &plte)
{
    std::vector<uint8_t> z(compressBound((uLong)raw.size()));
    uLongf z_size = (uLongf)z.size();
    if (compress2(z.data(), &z_size, raw.data(), (uLong)raw.size(), Z_BEST_COMPRESSION) != Z_OK)
        return false;
    // compressBound gave a worst-case size; the unused tail must go, or IDAT would carry bytes
    // after the zlib stream.
    z.resize(z_size);
    std::vector<uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> ihdr;
    put32(ihdr, w);
    put32(ihdr, h);
    ihdr.insert(ihdr.end(), {8, (uint8_t)colour_type, 0, 0, 0});
    chunk(file, "IHDR", ihdr);
    if (!plte.empty())
        chunk(file, "PLTE", plte);
    chunk(file, "IDAT", z);
    chunk(file, "IEND", {});
    FILE *f = fopen(path, "wb");
    if (!f)
        return false;
    // Buffered bytes may reach the disk only in fclose, so its result counts too; it runs first so
    // that a short write still closes the file.
    const bool ok = fwrite(file.data(), 1, file.size(), f) == file.size();
    return fclose(f) == 0 && ok;
}

/* rows_of: w pixels of `bytes` each from every row; `order` names the source
 * byte of each output sample. */
static std::vector<uint8_t> rows_of(int w, int h, const uint8_t *top_row, ptrdiff_t stride, int bytes, const int *order)
{
    std::vector<uint8_t> raw;
    raw.reserve((size_t)(1 + w * bytes) * h);
    for (int y = 0; y < h; y++) {
        raw.push_back(0); /* filter: none */
        const uint8_t *row = top_row + y * stride;
        for (int x = 0; x < w; x++)
            for (int k = 0; k < bytes; k++)
                raw.push_back(row[bytes * x + order[k]]);
    }
    return raw;
}

bool write_png_rgb(const char *path, int w, int h, const uint8_t *rgb)
{
    static const int order[3] = {0, 1, 2};
    return write_png(path, w, h, colour_rgb, rows_of(w, h, rgb, (ptrdiff_t)3 * w, 3, order), {});
}

bool write_png_bgr(const char *path, int w, int h, const uint8_t *top_row, int stride)
{
    static const int order[3] = {2, 1, 0};
    return write_png(path, w, h, colour_rgb, rows_of(w, h, top_row, stride, 3, order), {});
}

bool write_png_indexed(const char *path, int w, int h, const uint8_t *top_row, int stride, const uint8_t *colours)
{
    static const int order[1] = {0};
    std::vector<uint8_t> plte;
    // Entries are four bytes apart and PLTE wants red first, so colour 1 comes from bytes 6, 5 and
    // 4.
    for (int i = 0; i < 256; i++)
        plte.insert(plte.end(), {colours[4 * i + 2], colours[4 * i + 1], colours[4 * i]});
    return write_png(path, w, h, colour_indexed, rows_of(w, h, top_row, stride, 1, order), plte);
}
