/* slots_plain.cpp: the plain forms of the slot operations. */
#include "slots_plain.h"

#include <algorithm>

#include "slots/slots.h"

/* each_on_screen: fn(slot offset, screen offset) for every pixel of a
 * w x h slot at the screen's current position that lies on the screen,
 * each tested on its own. */
template <typename F> static void each_on_screen(int32_t w, int32_t h, const screen_rec &s, F fn)
{
    for (int32_t sy = 0; sy < h; sy++) {
        // The sum is widened to 64 bits because a position near either end of the 32-bit range
        // would overflow once sy is added.
        int64_t y = static_cast<int64_t>(s.pos_y) + sy;
        if (y < 0 || y >= s.height)
            continue;
        for (int32_t sx = 0; sx < w; sx++) {
            int64_t x = static_cast<int64_t>(s.pos_x) + sx;
            if (x >= 0 && x < s.width)
                fn(pixel_offset(w, h, sx, sy), pixel_offset(s.width, s.height, (int32_t)x, (int32_t)y));
        }
    }
}

void plain_keep(std::vector<uint8_t> &slot, int32_t w, int32_t h, const screen_rec &s)
{
    // Slot pixels that fall off the screen are never visited, so they keep the bytes they had
    // before.
    each_on_screen(w, h, s, [&](uint32_t in_slot, uint32_t in_screen) { slot[in_slot] = s.bits[in_screen]; });
}

void plain_return(screen_rec &s, const std::vector<uint8_t> &slot, int32_t w, int32_t h, bool keyed, uint8_t key)
{
    each_on_screen(w, h, s, [&](uint32_t in_slot, uint32_t in_screen) {
        if (!(keyed && slot[in_slot] == key))
            s.bits[in_screen] = slot[in_slot];
    });
}

int64_t plain_rotate(screen_rec &s, const std::vector<uint8_t> &slot, int32_t w, int32_t h, int32_t cx, int32_t cy,
                     int32_t radius, int32_t a, bool keyed, uint8_t key)
{
    // Turning by b undoes a turn by a. An a of 0 makes b 1024, so entry 1024 of both tables is
    // read too; a must stay within 0 to 1024.
    const int32_t b = 1024 - a;
    const int64_t dx = w / 2 - static_cast<int64_t>(cx), dy = h / 2 - static_cast<int64_t>(cy);
    // The table values are scaled by 1024, hence the shift. It rounds toward minus infinity: a sum
    // of -1 gives -1, not 0.
    const int64_t ox = (dx * rot_state.cos_table[a] - dy * rot_state.sin_table[a]) >> 10;
    const int64_t oy = (dx * rot_state.sin_table[a] + dy * rot_state.cos_table[a]) >> 10;
    const int64_t mx = s.pos_x + ox, my = s.pos_y + oy;
    int64_t written = 0;
    /* The square's rows and columns on the screen, in order. */
    for (int64_t y = std::max<int64_t>(my - radius, 0); y <= std::min<int64_t>(my + radius, s.height - 1); y++) {
        for (int64_t x = std::max<int64_t>(mx - radius, 0); x <= std::min<int64_t>(mx + radius, s.width - 1); x++) {
            const int64_t X = x - s.pos_x, Y = y - s.pos_y;
            // Each screen pixel is turned back into the slot, which leaves no holes in the drawn
            // image. u and v carry 10 fraction bits; at X = Y = 0 they give exactly (cx, cy), so
            // that slot pixel lands on the screen's position.
            const int64_t u = X * rot_state.cos_table[b] - Y * rot_state.sin_table[b] + 1024 * static_cast<int64_t>(cx);
            const int64_t v = X * rot_state.sin_table[b] + Y * rot_state.cos_table[b] + 1024 * static_cast<int64_t>(cy);
            if (u < 0 || u >= 1024 * static_cast<int64_t>(w) || v < 0 || v >= 1024 * static_cast<int64_t>(h))
                continue;
            const uint8_t p = slot[pixel_offset(w, h, (int32_t)(u >> 10), (int32_t)(v >> 10))];
            if (keyed && p == key)
                continue;
            s.bits[pixel_offset(s.width, s.height, (int32_t)x, (int32_t)y)] = p;
            written++;
        }
    }
    return written;
}

static int nibble(const std::vector<uint8_t> &bytes, size_t i)
{
    return (i % 2 == 0) ? bytes[i / 2] >> 4 : bytes[i / 2] & 15;
}

std::vector<uint8_t> plain_encode(const std::vector<uint8_t> &pixels)
{
    // The repeat map has one bit per nibble, 2n in all; the extra byte takes the remainder and
    // stays zero when n is a multiple of 4.
    const size_t n = pixels.size(), m = n / 4 + 1;
    std::vector<uint8_t> form(4 + m, 0);
    for (int k = 0; k < 4; k++)
        form[k] = static_cast<uint8_t>(n >> (8 * k));
    // Nibble 0 always opens the stream and its map bit stays clear, so pixels must not be empty.
    // Pixels 11 12 (hex) give length 02 00 00 00, map 60 and stream 12.
    std::vector<int> stream = {nibble(pixels, 0)};
    int previous = nibble(pixels, 0);
    for (size_t i = 1; i < 2 * n; i++) {
        int v = nibble(pixels, i);
        if (v == previous) {
            form[4 + i / 8] |= static_cast<uint8_t>(0x80 >> (i % 8));
        } else {
            stream.push_back(v);
            previous = v;
        }
    }
    for (size_t k = 0; k < stream.size(); k += 2)
        form.push_back(static_cast<uint8_t>(stream[k] << 4 | (k + 1 < stream.size() ? stream[k + 1] : 0)));
    return form;
}

std::vector<uint8_t> plain_decode(const std::vector<uint8_t> &form)
{
    // The top byte is widened before its shift, since 128 or more would reach an int's sign bit.
    const size_t n = form[0] | form[1] << 8 | form[2] << 16 | static_cast<size_t>(form[3]) << 24, m = n / 4 + 1;
    const std::vector<uint8_t> stream(form.begin() + 4 + m, form.end());
    std::vector<uint8_t> out(n, 0);
    size_t k = 0;
    int current = 0;
    for (size_t i = 0; i < 2 * n; i++) {
        // A clear bit takes the next stream nibble; a set bit repeats current, even across a byte
        // boundary.
        if (!(form[4 + i / 8] & (0x80 >> (i % 8))))
            current = nibble(stream, k++);
        out[i / 2] |= static_cast<uint8_t>(i % 2 == 0 ? current << 4 : current);
    }
    return out;
}
