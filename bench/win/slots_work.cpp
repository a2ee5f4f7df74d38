/* slots_work.cpp: keeping and drawing back slots, transparent sprites,
 * rotated draws and compression, through the DLL and by the plain forms.
 * Sprites treat index 0 as transparent, as the peers do. */
#include <stdio.h>

#include "../bench_data.h"
#include "host.h"
#include "slots/slots.h"
#include "slots_plain.h"
#include "timing.h"

/* radius_of: the rotation's radius for a w x h slot, the integer square
 * root of (w/2)^2 + (h/2)^2 (rounded down; the plain rotation only uses it
 * to bound its square). */
static int32_t radius_of(int32_t w, int32_t h)
{
    const int64_t n = static_cast<int64_t>(w / 2) * (w / 2) + static_cast<int64_t>(h / 2) * (h / 2);
    int64_t r = 0;
    while ((r + 1) * (r + 1) <= n)
        r++;
    return static_cast<int32_t>(r);
}

static void keep_and_back(const char *tag, int32_t w, int32_t h, bool with_plain)
{
    host_screen s(w, h);
    show(s, picture_cartoon(w, h));
    qv.gmode8(-1, 0, 0, 0);
    qv.gkeep8(s.word(), 1, 0, 0);
    std::vector<uint8_t> slot(s.pixels);
    const double n = static_cast<double>(w) * h;
    char name[64];
    snprintf(name, sizeof name, "keep_%s/qv", tag);
    measure(name, n, [&] { qv.gkeep8(s.word(), 1, 0, 0); });
    snprintf(name, sizeof name, "back_%s/qv", tag);
    measure(name, n, [&] { qv.grtn8(s.word(), 1, 0, 0); });
    if (!with_plain)
        return;
    snprintf(name, sizeof name, "keep_%s/plain", tag);
    measure(name, n, [&] { plain_keep(slot, w, h, s.rec); });
    snprintf(name, sizeof name, "back_%s/plain", tag);
    measure(name, n, [&] { plain_return(s.rec, slot, w, h, false, 0); });
}

/* sprites: a side x side sprite at the 64 places over a 640 x 480 screen;
 * items are the sprite pixels that land on the screen. */
static void sprites(int32_t side, bool keyed)
{
    host_screen spr(side, side), s(640, 480);
    show(spr, picture_sprite(side, side));
    const auto places = sprite_places(side);
    const double items = static_cast<double>(sprite_visible(side));
    qv.gmode8(keyed ? 0 : -1, 0, 0, 0);
    qv.gkeep8(spr.word(), 2, 0, 0);
    std::vector<uint8_t> slot(spr.pixels);
    char name[64];
    snprintf(name, sizeof name, "sprite%s_%d/qv", keyed ? "_key" : "", side);
    measure(name, items, [&] {
        for (const auto &p : places) {
            s.rec.pos_x = p.first;
            s.rec.pos_y = p.second;
            qv.grtn8(s.word(), 2, 0, 0);
        }
    });
    snprintf(name, sizeof name, "sprite%s_%d/plain", keyed ? "_key" : "", side);
    measure(name, items, [&] {
        for (const auto &p : places) {
            s.rec.pos_x = p.first;
            s.rec.pos_y = p.second;
            plain_return(s.rec, slot, side, side, keyed, 0);
        }
    });
}

/* rotated: a side x side sprite turned about its middle by `a` of 1024
 * steps a turn (105: about 37 degrees; 256: a quarter turn), centred on a
 * 640 x 480 screen, index 0 transparent; items are source pixels. */
static void rotated(const char *tag, int32_t side, int32_t a)
{
    host_screen spr(side, side), s(640, 480);
    show(spr, picture_sprite(side, side));
    qv.gmode8(0, 0, 0, 0);
    qv.gkeep8(spr.word(), 3, 0, 0);
    qv.rotset8(3, side / 2, side / 2, 0);
    std::vector<uint8_t> slot(spr.pixels);
    s.rec.pos_x = 320;
    s.rec.pos_y = 240;
    const double items = static_cast<double>(side) * side;
    const int32_t radius = radius_of(side, side);
    char name[64];
    snprintf(name, sizeof name, "%s/qv", tag);
    measure(name, items, [&] { qv.grot8(s.word(), a, 0, 0); });
    snprintf(name, sizeof name, "%s/plain", tag);
    measure(name, items, [&] { plain_rotate(s.rec, slot, side, side, side / 2, side / 2, radius, a, true, 0); });
}

/* packing: a whole-screen slot compressed or decompressed by the commands,
 * their allocations included; the reverse step between calls is not timed.
 * Items are plain pixel bytes. */
static void packing(const char *tag, bool flat, int32_t w, int32_t h, bool with_plain)
{
    host_screen s(w, h);
    show(s, flat ? picture_cartoon(w, h) : picture_noise(w, h));
    qv.gmode8(-1, 0, 0, 0);
    qv.gfree8(4, 4, 0, 0);
    qv.gkeep8(s.word(), 4, 0, 0);
    const double n = static_cast<double>(w) * h;
    const char *kind = flat ? "flat" : "noise";
    char name[64];
    snprintf(name, sizeof name, "pack_%s_%s/qv", kind, tag);
    measure_split(name, n, [] { qv.gdecode8(4, 0, 0, 0); }, [] { qv.gencode8(4, 0, 0, 0); });
    snprintf(name, sizeof name, "unpack_%s_%s/qv", kind, tag);
    measure_split(name, n, [] { qv.gencode8(4, 0, 0, 0); }, [] { qv.gdecode8(4, 0, 0, 0); });
    qv.gfree8(4, 4, 0, 0);
    /* the library's own kernels, compiled into this host for the DLL's
     * path, on warm blocks: the rate without the commands' allocations */
    nibbles_select(host_path);
    std::vector<uint8_t> packed(static_cast<size_t>(n) + static_cast<size_t>(n) / 4 + 5), back(s.pixels.size());
    snprintf(name, sizeof name, "pack_%s_%s/kernel", kind, tag);
    measure(name, n, [&] { encode_nibbles(s.pixels.data(), static_cast<int32_t>(n), packed.data()); });
    snprintf(name, sizeof name, "unpack_%s_%s/kernel", kind, tag);
    measure(name, n, [&] { decode_nibbles(packed.data(), back.data()); });
    if (back != s.pixels)
        fprintf(stderr, "%s: the kernels do not give the picture back\n", name);
    if (!with_plain)
        return;
    const std::vector<uint8_t> form = plain_encode(s.pixels);
    size_t sink = 0;
    snprintf(name, sizeof name, "pack_%s_%s/plain", kind, tag);
    measure(name, n, [&] { sink += plain_encode(s.pixels).size(); });
    snprintf(name, sizeof name, "unpack_%s_%s/plain", kind, tag);
    measure(name, n, [&] { sink += plain_decode(form).size(); });
    if (sink == 1)
        fprintf(stderr, "\n");
}

void run_slots()
{
    keep_and_back("640", 640, 480, true);
    keep_and_back("1920", 1920, 1080, false);
    for (int32_t side : {256, 32}) {
        sprites(side, false);
        sprites(side, true);
    }
    rotated("rotate_64", 64, 105);
    rotated("rotate_256", 256, 105);
    rotated("rotate_q64", 64, 256);
    rotated("rotate_q256", 256, 256);
    packing("640", true, 640, 480, true);
    packing("640", false, 640, 480, true);
    packing("1920", true, 1920, 1080, false);
    packing("1920", false, 1920, 1080, false);
}
