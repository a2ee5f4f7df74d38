/* bench_slots.cpp: keeping and drawing back slots, transparent sprites,
 * rotated draws and compression, beside Allegro 4, SDL2, memcpy and the
 * plain forms of the tests. Sprites treat index 0 as transparent in every
 * implementation (Allegro's masked_blit and rotate_sprite always do). */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>

#include "bench_screen.h"
#include "exports/commands.h"
#include "peers.h"
#include "slots/slots.h"
#include "slots_plain.h"

// Times keeping a screen in a slot, drawing it back whole or as a sprite, turning it and
// compressing it. The cases follow one path: a picture is shown on a bench_screen, a mode is
// chosen, the screen is kept in a numbered slot, and the timed loop works from that slot, or from
// copies of the same pixels for the plain forms and, through peer_pair, for Allegro and SDL. Slots
// and mode outlive a case, so a case sets those it uses again before its loop. kernel_case goes
// round the commands and calls the encoder and decoder directly.
static void cartoon(bench_screen &s) { show(s, picture_cartoon(s.rec.width, s.rec.height)); }
static void noise(bench_screen &s) { show(s, picture_noise(s.rec.width, s.rec.height)); }
static void sprite(bench_screen &s) { show(s, picture_sprite(s.rec.width, s.rec.height)); }

// The meaning of a value depends on the case: allegro is a blit or masked blit for sprites,
// rotate_sprite for turns and the RLE routines for compression. Several switches send the values
// they don't name to a peer's branch, so a new registration must be checked against them.
enum impl { qv, plain, allegro, sdl, sdl_rle, allegro_draw, allegro_rle, allegro_pivot };

/* peer_pair: a source and a destination of the peer an implementation
 * names, the source holding src's pixels; none for this library's own. */
struct peer_pair {
    // These stay null for qv and plain, and the cases test them to learn whether a peer takes
    // part.
    al_bmp *asrc = nullptr, *adst = nullptr;
    sd_surf *ssrc = nullptr, *sdst = nullptr;
    // The source takes its size from src and the destination is dw x dh. The pixels are copied
    // here, so src must already hold its picture, and later changes to it don't reach the peer.
    peer_pair(impl who, bench_screen &src, int32_t dw, int32_t dh)
    {
        const int32_t w = src.rec.width, h = src.rec.height;
        if (who == allegro || who == allegro_draw || who == allegro_rle || who == allegro_pivot) {
            asrc = al_create(w, h);
            adst = al_create(dw, dh);
            for (int32_t y = 0; y < h; y++)
                memcpy(al_row(asrc, y), src.row(y), w);
        }
        if (who == sdl || who == sdl_rle) {
            ssrc = sd_create(w, h);
            sdst = sd_create(dw, dh);
            for (int32_t y = 0; y < h; y++)
                memcpy(sd_row(ssrc, y), src.row(y), w);
        }
    }
    ~peer_pair()
    {
        // Source and destination are made together, so testing the source covers both.
        if (asrc) {
            al_destroy(asrc);
            al_destroy(adst);
        }
        if (ssrc) {
            sd_destroy(ssrc);
            sd_destroy(sdst);
        }
    }
};

/* keep_case: a whole screen into slot 1, again and again. */
static void keep_case(benchmark::State &state, impl who, int32_t w, int32_t h)
{
    bench_screen s(w, h);
    cartoon(s);
    qv_gmode8(-1, 0, 0, 0);
    // One keep before the loop means that the timed rounds write to a slot that already holds a
    // picture of this size.
    qv_gkeep8(s.word(), 1, 0, 0);
    std::vector<uint8_t> slot(static_cast<size_t>(w) * h);
    for (auto _ : state) {
        // Anything but qv runs the plain form, which writes to its own vector and not to slot 1.
        if (who == qv)
            benchmark::DoNotOptimize(qv_gkeep8(s.word(), 1, 0, 0));
        else
            plain_keep(slot, w, h, s.rec);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * w * h);
}
BENCHMARK_CAPTURE(keep_case, keep_640/qv, qv, 640, 480);
BENCHMARK_CAPTURE(keep_case, keep_640/plain, plain, 640, 480);
BENCHMARK_CAPTURE(keep_case, keep_1920/qv, qv, 1920, 1080);

/* back_case: slot 1, a whole screen, drawn back opaque onto the screen. */
static void back_case(benchmark::State &state, impl who, int32_t w, int32_t h)
{
    bench_screen s(w, h);
    cartoon(s);
    qv_gmode8(-1, 0, 0, 0);
    qv_gkeep8(s.word(), 1, 0, 0);
    // The plain form draws from this copy of the bytes, while the command draws from slot 1; both
    // hold the same picture.
    std::vector<uint8_t> slot(s.pixels);
    peer_pair peer(who, s, w, h);
    // The -1 asks for no transparent index, matching the opaque mode set above, and false leaves
    // RLE off.
    if (peer.ssrc)
        sd_key(peer.ssrc, -1, false);
    for (auto _ : state) {
        // The screen's position starts at (0, 0), so the picture lands exactly on the screen. The
        // last branch needs SDL surfaces, which exist only for sdl and sdl_rle.
        switch (who) {
        case qv: benchmark::DoNotOptimize(qv_grtn8(s.word(), 1, 0, 0)); break;
        case plain: plain_return(s.rec, slot, w, h, false, 0); break;
        case allegro: al_blit(peer.asrc, peer.adst, 0, 0); break;
        default: sd_blit(peer.ssrc, peer.sdst, 0, 0); break;
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * w * h);
}
BENCHMARK_CAPTURE(back_case, back_640/qv, qv, 640, 480);
BENCHMARK_CAPTURE(back_case, back_640/plain, plain, 640, 480);
BENCHMARK_CAPTURE(back_case, back_640/allegro, allegro, 640, 480);
BENCHMARK_CAPTURE(back_case, back_640/sdl, sdl, 640, 480);
BENCHMARK_CAPTURE(back_case, back_1920/qv, qv, 1920, 1080);
BENCHMARK_CAPTURE(back_case, back_1920/allegro, allegro, 1920, 1080);

/* sprite_case: a side x side sprite drawn at 64 positions over a 640 x 480
 * screen, a quarter of them partly off it; items are the pixels of the
 * sprite that land on the screen. */
static void sprite_case(benchmark::State &state, impl who, int32_t side, bool keyed)
{
    // spr is the source and s the screen drawn on; the position is set on s, not on spr.
    bench_screen spr(side, side), s(640, 480);
    sprite(spr);
    const std::vector<std::pair<int32_t, int32_t>> at = sprite_places(side);
    // The sum of the clipped rectangles, transparent pixels included. With side 32, a sprite at y
    // = 464 shows 16 of its rows and one at y = -10 shows 22.
    const int64_t items = sprite_visible(side);
    // Mode 0 makes index 0 transparent and -1 draws opaquely; the key given to SDL below uses the
    // same two values.
    qv_gmode8(keyed ? 0 : -1, 0, 0, 0);
    qv_gkeep8(spr.word(), 2, 0, 0);
    std::vector<uint8_t> slot(spr.pixels);
    peer_pair peer(who, spr, 640, 480);
    if (peer.ssrc) {
        // The key and the RLE choice must be set before the blit that follows, since that blit
        // encodes the surface according to them.
        sd_key(peer.ssrc, keyed ? 0 : -1, who == sdl_rle);
        sd_blit(peer.ssrc, peer.sdst, 0, 0); /* SDL encodes its RLE form at the first blit */
    }
    al_rle *rle = who == allegro_rle ? al_rle_make(peer.asrc) : nullptr; /* encoded once, beforehand */
    for (auto _ : state) {
        for (auto &p : at) {
            switch (who) {
            case qv:
                // The command takes no coordinates, so each place goes in through the screen's
                // position.
                s.rec.pos_x = p.first;
                s.rec.pos_y = p.second;
                qv_grtn8(s.word(), 2, 0, 0);
                break;
            case plain:
                s.rec.pos_x = p.first;
                s.rec.pos_y = p.second;
                plain_return(s.rec, slot, side, side, keyed, 0);
                break;
            case allegro:
                // masked_blit skips index 0 whatever the mode, so the opaque workloads need the
                // ordinary blit.
                if (keyed)
                    al_masked_blit(peer.asrc, peer.adst, p.first, p.second);
                else
                    al_blit(peer.asrc, peer.adst, p.first, p.second);
                break;
            case allegro_draw: al_draw_sprite(peer.adst, peer.asrc, p.first, p.second); break;
            case allegro_rle: al_rle_draw(peer.adst, rle, p.first, p.second); break;
            default: sd_blit(peer.ssrc, peer.sdst, p.first, p.second); break;
            }
        }
        benchmark::ClobberMemory();
    }
    // One round draws all 64 places, and items is already their total.
    state.SetItemsProcessed(state.iterations() * items);
    // The encoded sprite is separate from the bitmaps that peer_pair releases, so it has to be
    // freed here.
    if (rle)
        al_rle_free(rle);
}
BENCHMARK_CAPTURE(sprite_case, sprite_256/qv, qv, 256, false);
BENCHMARK_CAPTURE(sprite_case, sprite_256/allegro, allegro, 256, false);
BENCHMARK_CAPTURE(sprite_case, sprite_256/sdl, sdl, 256, false);
BENCHMARK_CAPTURE(sprite_case, sprite_32/qv, qv, 32, false);
BENCHMARK_CAPTURE(sprite_case, sprite_32/allegro, allegro, 32, false);
BENCHMARK_CAPTURE(sprite_case, sprite_32/sdl, sdl, 32, false);
BENCHMARK_CAPTURE(sprite_case, sprite_key_256/qv, qv, 256, true);
BENCHMARK_CAPTURE(sprite_case, sprite_key_256/plain, plain, 256, true);
BENCHMARK_CAPTURE(sprite_case, sprite_key_256/allegro, allegro, 256, true);
BENCHMARK_CAPTURE(sprite_case, sprite_key_256/sdl, sdl, 256, true);
BENCHMARK_CAPTURE(sprite_case, sprite_key_256/sdl_rle, sdl_rle, 256, true);
BENCHMARK_CAPTURE(sprite_case, sprite_key_256/allegro_draw, allegro_draw, 256, true);
BENCHMARK_CAPTURE(sprite_case, sprite_key_256/allegro_rle, allegro_rle, 256, true);
BENCHMARK_CAPTURE(sprite_case, sprite_key_32/qv, qv, 32, true);
BENCHMARK_CAPTURE(sprite_case, sprite_key_32/plain, plain, 32, true);
BENCHMARK_CAPTURE(sprite_case, sprite_key_32/allegro, allegro, 32, true);
BENCHMARK_CAPTURE(sprite_case, sprite_key_32/sdl, sdl, 32, true);
BENCHMARK_CAPTURE(sprite_case, sprite_key_32/sdl_rle, sdl_rle, 32, true);
BENCHMARK_CAPTURE(sprite_case, sprite_key_32/allegro_draw, allegro_draw, 32, true);
BENCHMARK_CAPTURE(sprite_case, sprite_key_32/allegro_rle, allegro_rle, 32, true);

/* rotate_case: a side x side sprite turned about its middle by `a` of 1024
 * steps a turn (105: about 37 degrees; 256: a quarter turn), wholly on a
 * 640 x 480 screen, index 0 transparent; items are source pixels. */
static void rotate_case(benchmark::State &state, impl who, int32_t side, int32_t a)
{
    bench_screen spr(side, side), s(640, 480);
    sprite(spr);
    qv_gmode8(0, 0, 0, 0);
    qv_gkeep8(spr.word(), 3, 0, 0);
    // Sets the turning point to the sprite's middle, (32, 32) for side 64. It follows the keep so
    // that slot 3 already holds the sprite.
    qv_rotset8(3, side / 2, side / 2, 0);
    std::vector<uint8_t> slot(spr.pixels);
    // Must be read after qv_rotset8, which leaves it for the slot and turning point just given.
    // The plain form takes it as an argument and so works with the same radius.
    const int32_t radius = rot_state.rot_radius;
    // The turning point goes to the middle of the screen. Half the diagonal of a 256 sprite is
    // about 181 pixels, less than the 240 available above and below, so nothing is clipped at any
    // angle.
    s.rec.pos_x = 320;
    s.rec.pos_y = 240;
    peer_pair peer(who, spr, 640, 480);
    for (auto _ : state) {
        switch (who) {
        case qv: benchmark::DoNotOptimize(qv_grot8(s.word(), a, 0, 0)); break;
        case plain: plain_rotate(s.rec, slot, side, side, side / 2, side / 2, radius, a, true, 0); break;
        case allegro_pivot:
            // Allegro is given degrees converted from the 1024 steps: 105 becomes about 36.9 and
            // 256 becomes exactly 90.
            al_pivot_sprite(peer.adst, peer.asrc, 320, 240, side / 2, side / 2, a * 360.0 / 1024.0);
            break;
        // rotate_sprite takes the top-left corner of the unturned sprite, so half a side is taken
        // off: (288, 208) for side 64. It turns about the middle, which leaves the sprite where
        // the other forms put it.
        default: al_rotate_sprite(peer.adst, peer.asrc, 320 - side / 2, 240 - side / 2, a * 360.0 / 1024.0); break;
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * side * side);
}
BENCHMARK_CAPTURE(rotate_case, rotate_64/qv, qv, 64, 105);
BENCHMARK_CAPTURE(rotate_case, rotate_64/plain, plain, 64, 105);
BENCHMARK_CAPTURE(rotate_case, rotate_64/allegro, allegro, 64, 105);
BENCHMARK_CAPTURE(rotate_case, rotate_64/allegro_pivot, allegro_pivot, 64, 105);
BENCHMARK_CAPTURE(rotate_case, rotate_256/qv, qv, 256, 105);
BENCHMARK_CAPTURE(rotate_case, rotate_256/plain, plain, 256, 105);
BENCHMARK_CAPTURE(rotate_case, rotate_256/allegro, allegro, 256, 105);
BENCHMARK_CAPTURE(rotate_case, rotate_256/allegro_pivot, allegro_pivot, 256, 105);
BENCHMARK_CAPTURE(rotate_case, rotate_q64/qv, qv, 64, 256);
BENCHMARK_CAPTURE(rotate_case, rotate_q64/allegro, allegro, 64, 256);
BENCHMARK_CAPTURE(rotate_case, rotate_q64/allegro_pivot, allegro_pivot, 64, 256);
BENCHMARK_CAPTURE(rotate_case, rotate_q256/qv, qv, 256, 256);
BENCHMARK_CAPTURE(rotate_case, rotate_q256/allegro, allegro, 256, 256);
BENCHMARK_CAPTURE(rotate_case, rotate_q256/allegro_pivot, allegro_pivot, 256, 256);

/* pack_case: a whole-screen slot compressed (or decompressed), the other
 * direction between rounds outside the timing; items are plain bytes. */
static void pack_case(benchmark::State &state, impl who, bool flat, bool encode, int32_t w, int32_t h)
{
    bench_screen s(w, h);
    if (flat)
        cartoon(s);
    else
        noise(s);
    qv_gmode8(-1, 0, 0, 0);
    // Slot 4 is released before the keep so that nothing an earlier case left there carries over.
    qv_gfree8(4, 4, 0, 0);
    qv_gkeep8(s.word(), 4, 0, 0);
    // Encoded once beforehand, so that the plain decoding rounds time the decoding alone.
    std::vector<uint8_t> form = plain_encode(s.pixels);
    peer_pair peer(who, s, w, h);
    al_rle *rle = peer.asrc ? al_rle_make(peer.asrc) : nullptr;
    for (auto _ : state) {
        switch (who) {
        case qv:
            // Each round begins and ends with the slot in its plain form. The untimed half
            // restores this; without it, a second encode would meet a slot that is already
            // compressed.
            if (encode) {
                benchmark::DoNotOptimize(qv_gencode8(4, 0, 0, 0));
                state.PauseTiming();
                qv_gdecode8(4, 0, 0, 0);
                state.ResumeTiming();
            } else {
                state.PauseTiming();
                qv_gencode8(4, 0, 0, 0);
                state.ResumeTiming();
                benchmark::DoNotOptimize(qv_gdecode8(4, 0, 0, 0));
            }
            break;
        case plain:
            // Both calls return a new result each round, so its allocation is part of the time.
            if (encode)
                benchmark::DoNotOptimize(plain_encode(s.pixels).size());
            else
                benchmark::DoNotOptimize(plain_decode(form).size());
            break;
        default:
            if (encode) {
                // Encoding for Allegro includes allocating and freeing the result.
                al_rle *r = al_rle_make(peer.asrc);
                al_rle_free(r);
            } else {
                // Unpacking for Allegro means drawing the encoded picture onto the destination,
                // which skips pixels of index 0.
                al_rle_draw(peer.adst, rle, 0, 0);
            }
            break;
        }
        benchmark::ClobberMemory();
    }
    // The count is the uncompressed size, so the rates for flat and noisy pictures compare even
    // though their encoded sizes differ.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * w * h);
    if (rle)
        al_rle_free(rle);
}
BENCHMARK_CAPTURE(pack_case, pack_flat_640/qv, qv, true, true, 640, 480);
BENCHMARK_CAPTURE(pack_case, pack_flat_640/plain, plain, true, true, 640, 480);
BENCHMARK_CAPTURE(pack_case, pack_flat_640/allegro, allegro, true, true, 640, 480);
BENCHMARK_CAPTURE(pack_case, pack_noise_640/qv, qv, false, true, 640, 480);
BENCHMARK_CAPTURE(pack_case, pack_noise_640/plain, plain, false, true, 640, 480);
BENCHMARK_CAPTURE(pack_case, pack_noise_640/allegro, allegro, false, true, 640, 480);
BENCHMARK_CAPTURE(pack_case, unpack_flat_640/qv, qv, true, false, 640, 480);
BENCHMARK_CAPTURE(pack_case, unpack_flat_640/plain, plain, true, false, 640, 480);
BENCHMARK_CAPTURE(pack_case, unpack_flat_640/allegro, allegro, true, false, 640, 480);
BENCHMARK_CAPTURE(pack_case, unpack_noise_640/qv, qv, false, false, 640, 480);
BENCHMARK_CAPTURE(pack_case, unpack_noise_640/plain, plain, false, false, 640, 480);
BENCHMARK_CAPTURE(pack_case, unpack_noise_640/allegro, allegro, false, false, 640, 480);
BENCHMARK_CAPTURE(pack_case, pack_flat_1920/qv, qv, true, true, 1920, 1080);
BENCHMARK_CAPTURE(pack_case, pack_noise_1920/qv, qv, false, true, 1920, 1080);
BENCHMARK_CAPTURE(pack_case, unpack_flat_1920/qv, qv, true, false, 1920, 1080);
BENCHMARK_CAPTURE(pack_case, unpack_noise_1920/qv, qv, false, false, 1920, 1080);

/* kernel_case: the two directions of the nibble form alone, without the
 * allocations and copies of the commands. */
static void kernel_case(benchmark::State &state, bool flat, bool encode)
{
    bench_screen s(640, 480);
    if (flat)
        cartoon(s);
    else
        noise(s);
    const int32_t n = 640 * 480;
    // For this screen the encoded form gets 307200 + 76800 + 5 = 384005 bytes, more than the
    // picture itself, and the decoded copy gets exactly n.
    std::vector<uint8_t> form(n + n / 4 + 5), back(n);
    // Gives the decoding rounds a valid form to read. The new vector is already zero, as the
    // encoder needs.
    encode_nibbles(s.pixels.data(), n, form.data());
    for (auto _ : state) {
        if (encode) {
            // This clearing is inside the timed loop, so its cost counts towards encoding.
            memset(form.data(), 0, form.size()); /* the map's bits are added into zero bytes */
            benchmark::DoNotOptimize(encode_nibbles(s.pixels.data(), n, form.data()));
        } else {
            benchmark::DoNotOptimize(decode_nibbles(form.data(), back.data()));
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * n);
}
// The names repeat the workloads of pack_case with kernel as the implementation, so that the cost
// the commands add can be read off beside them.
BENCHMARK_CAPTURE(kernel_case, pack_flat_640/kernel, true, true);
BENCHMARK_CAPTURE(kernel_case, pack_noise_640/kernel, false, true);
BENCHMARK_CAPTURE(kernel_case, unpack_flat_640/kernel, true, false);
BENCHMARK_CAPTURE(kernel_case, unpack_noise_640/kernel, false, false);
