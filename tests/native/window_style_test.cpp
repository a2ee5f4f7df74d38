/* window_style_test.cpp: tool-window style, minimising and repainting, as
 * single platform calls on the screen's window. */
#include <gtest/gtest.h>

#include "fixture.h"
#include "plat_fake.h"

namespace {
// Checks that each mode of two window commands leads to exactly one expected platform call, or to
// none. Each row pairs a mode with an expected_call; the log is reset, the command runs on a test
// screen with a made-up window handle, and expect_one_call compares the log with the row. A row
// written {} has a null name and so expects silence.
struct expected_call {
    const char *name; /* nullptr: no call at all */
    std::vector<uint32_t> args;
};

void expect_one_call(const expected_call &want, const char *what, int32_t mode)
{
    if (!want.name) {
        EXPECT_TRUE(fake.log.empty()) << what << " mode " << mode << " made " << fake.log.size() << " calls";
        return;
    }
    // A failure leaves only this helper, before log[0] is touched; the caller's loop goes on with
    // the next row.
    ASSERT_EQ(fake.log.size(), 1u) << what << " mode " << mode;
    EXPECT_EQ(fake.log[0].name, want.name) << what << " mode " << mode;
    EXPECT_EQ(fake.log[0].args, want.args) << what << " mode " << mode;
}
} // namespace

TEST(WindowStyle, ToolScreenSetsExactlyTheToolStyleOrMinimises)
{
    test_screen s(4, 4);
    s.rec.window = 0x60;
    struct {
        int32_t mode;
        expected_call call;
    } rows[] = {
        {0, {"SetWindowLongA", {0x60, static_cast<uint32_t>(-20), 0x80}}}, /* GWL_EXSTYLE, WS_EX_TOOLWINDOW alone */
        {4, {"ShowWindow", {0x60, 7}}},                                    /* SW_SHOWMINNOACTIVE */
        {1, {}},
        {2, {}},
        {3, {}},
        {5, {}},
        {-1, {}},
    };
    for (auto &r : rows) {
        fake_reset();
        EXPECT_EQ(qv_tscreen(s.word(), r.mode, 0, 0), 0);
        expect_one_call(r.call, "qv_tscreen", r.mode);
    }
}

TEST(WindowStyle, ShowWindowMinimisesOrRepaintsAtOnce)
{
    test_screen s(4, 4);
    s.rec.window = 0x61;
    // Mode 4, which minimises through qv_tscreen, must do nothing here.
    struct {
        int32_t mode;
        expected_call call;
    } rows[] = {
        /* clang-format off */
        {0, {"ShowWindow", {0x61, 7}}},
        {1, {"UpdateWindow", {0x61}}},
        {2, {}}, {4, {}}, {-1, {}},
        /* clang-format on */
    };
    for (auto &r : rows) {
        fake_reset();
        EXPECT_EQ(qv_show_win(s.word(), r.mode, 0, 0), 0);
        expect_one_call(r.call, "qv_show_win", r.mode);
    }
}
