/* frame_test.cpp: pixel addressing, the result convention and start-up. */
#include <gtest/gtest.h>

#include "fixture.h"
#include "dll/cpu_select.h"
#include "base/heap.h"
#include "base/result.h"
#include "dll/startup.h"
#include "palette/blur.h"
#include "palette/lock.h"
#include "slots/slots.h"
#include "window/buttons.h"
#include "window/dialog.h"

TEST(PixelOffset, BottomUpRowsOfExactlyWidthBytes)
{
    struct {
        int32_t w, h, x, y;
        uint32_t want;
    } rows[] = {
        {4, 3, 0, 0, 8},  /* the top row is the last row in memory */
        {4, 3, 3, 0, 11},
        {4, 3, 0, 1, 4},
        {4, 3, 3, 2, 3},  /* bottom-right is byte 3 */
        {5, 2, 0, 0, 5},  /* rows are 5 bytes apart, not padded to 8 */
        {1, 1, 0, 0, 0},
    };
    for (auto &r : rows)
        EXPECT_EQ(pixel_offset(r.w, r.h, r.x, r.y), r.want) << r.w << "x" << r.h << " (" << r.x << "," << r.y << ")";
}

TEST(Result, ReportsTheNegationOfAValue)
{
    EXPECT_EQ(report(0), 0);
    EXPECT_EQ(report(1), -1);
    EXPECT_EQ(report(512), -512);
    EXPECT_EQ(report(-56), 56);
    EXPECT_EQ(report(INT32_MIN), INT32_MIN); /* wraps, never overflows */
}

TEST(StartUp, LeavesEveryStartValue)
{
    EXPECT_EQ(btn_state.btn_w, 20);
    EXPECT_EQ(btn_state.btn_h, 20);
    EXPECT_EQ(btn_state.btn_cur, 0);
    EXPECT_EQ(pal_state.blend_pct, 0);
    EXPECT_EQ(drop_state.drop_count, 0);
    for (int i = 0; i < 256; i++) {
        EXPECT_EQ(pal_state.pal_lock[i], 0) << i;
        EXPECT_EQ(slot_state.slot_table[i].kept, 0) << i;
    }
    for (int i = 0; i < drop_base_size; i++)
        ASSERT_EQ(drop_state.drop_offsets[i], 0) << i;
    for (int i = 0; i < dlg_dir_size; i++)
        ASSERT_EQ(dlg_state.dlg_dir[i], 0);
    for (int i = 0; i < dlg_title_size; i++)
        ASSERT_EQ(dlg_state.dlg_title[i], 0);
    for (int i = 0; i < dlg_filter_size; i++)
        ASSERT_EQ(dlg_state.dlg_filter[i], 0);
    EXPECT_EQ(rot_state.sin_table[0], 0);
    EXPECT_EQ(rot_state.cos_table[0], 1024);
    EXPECT_EQ(rot_state.sin_table[256], 1024);
    EXPECT_EQ(slot_state.trans_on, 0);
    EXPECT_EQ(slot_state.pal_carry, 0);
    EXPECT_EQ(rot_state.rot_radius, 0);
}

#ifdef QV_FAULT_INJECTION
/* Start-up makes eight blocks; whichever of them fails, the load is refused
 * and nothing made before it is left behind. */
TEST(StartUp, RefusesTheLoadWhenAnyBlockCannotBeMade)
{
    for (int fail_at = 0; fail_at < 8; fail_at++) {
        module_release();
        heap_fail_countdown = fail_at;
        EXPECT_FALSE(module_attach()) << "allocation " << fail_at;
        EXPECT_EQ(heap_fail_countdown, -1) << "allocation " << fail_at << " was never made";
        EXPECT_EQ(dlg_state.dlg_dir, nullptr);
        EXPECT_EQ(dlg_state.dlg_filter, nullptr);
        EXPECT_EQ(rot_state.sin_table, nullptr);
        EXPECT_EQ(rot_state.cos_table, nullptr);
        EXPECT_EQ(drop_state.drop_offsets, nullptr);
        EXPECT_EQ(pal_state.pal_lock, nullptr);
    }
    heap_fail_countdown = -1;
    EXPECT_TRUE(module_attach());
}
#endif

// The dispatch point never picks a path the processor cannot run, and a
// request below the floor still runs the SSE2 forms.
TEST(ProcessorPaths, SelectionIsClampedToWhatTheProcessorRuns)
{
    const int best = cpu_detect();
    EXPECT_EQ(cpu_select(cpu_avx2), best);
    EXPECT_EQ(cpu_active, best);
    EXPECT_EQ(cpu_select(cpu_avx2 + 1), best); /* above every path there is: the best */
    EXPECT_EQ(cpu_active, best);
    EXPECT_EQ(cpu_select(-3), cpu_sse2);
    EXPECT_EQ(cpu_select(best), best);
}
