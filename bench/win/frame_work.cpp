/* frame_work.cpp: the whole frame of bench_data.h through the DLL, as a
 * host draws it, timed as one unit; items are frames. */
#include "../bench_data.h"
#include "host.h"
#include "timing.h"

// Times a whole frame drawn through the DLL's commands. The setup keeps the background in slot 10,
// a sprite in slot 11 and a larger one for turning in slot 12; the timed unit then replays the
// frame plan with them. Each unit first draws slot 10 back from the corner, covering what the unit
// before left, so only the colour c differs between units.
void run_frame()
{
    static const frame_plan f = make_frame_plan();
    host_screen s(640, 480), sprite(32, 32), turned(64, 64);
    memcpy(s.table, f.table, sizeof s.table);
    show(s, f.background);
    show(sprite, picture_sprite(32, 32));
    show(turned, picture_sprite(64, 64));
    qv.gmode8(-1, 0, 0, 0);
    qv.gkeep8(s.word(), 10, 0, 0);
    qv.gmode8(0, 0, 0, 0);
    qv.gkeep8(sprite.word(), 11, 0, 0);
    qv.gkeep8(turned.word(), 12, 0, 0);
    qv.rotset8(12, 32, 32, 0);
    int32_t c = 0;
    volatile int32_t sink = 0;
    measure("frame/qv", 1, [&] {
        c = (c + 1) & 127;
        s.rec.pos_x = 0;
        s.rec.pos_y = 0;
        // Mode -1 copies index 0 pixels of the background too; mode 0 below makes them transparent
        // for the sprites.
        qv.gmode8(-1, 0, 0, 0);
        qv.grtn8(s.word(), 10, 0, 0);
        qv.gmode8(0, 0, 0, 0);
        qv.fill8(s.word(), f.fill_x, f.fill_y, c);
        for (const auto &p : f.sprites) {
            s.rec.pos_x = p.first;
            s.rec.pos_y = p.second;
            qv.grtn8(s.word(), 11, 0, 0);
        }
        for (const frame_turn &t : f.turns) {
            s.rec.pos_x = t.x;
            s.rec.pos_y = t.y;
            qv.grot8(s.word(), t.a, 0, 0);
        }
        for (const seg &l : f.lines) {
            s.rec.pos_x = l.x0;
            s.rec.pos_y = l.y0;
            qv.line8(s.word(), l.x1, l.y1, c);
        }
        for (const seg &b : f.boxes) {
            s.rec.pos_x = b.x0;
            s.rec.pos_y = b.y0;
            qv.soquare8(s.word(), b.x1, b.y1, c);
        }
        for (const seg &e : f.ellipses) {
            s.rec.pos_x = e.x0;
            s.rec.pos_y = e.y0;
            qv.circle8(s.word(), e.x1, e.y1, c);
        }
        int32_t sum = 0;
        // Red sits highest in q: 0x123456 is searched as 0x12, 0x34, 0x56.
        for (uint32_t q : f.colours)
            sum += qv.seek_resid(s.word(), q >> 16, (q >> 8) & 255, q & 255);
        sink = sum;
    });
    (void)sink;
    qv.gfree8(10, 12, 0, 0);
}
