/* checked_test.cpp: the checked DLL's layer on the recording platform: the
 * memory walk, the refusals and their results, the log, trace and profile,
 * and the release results for every call it lets through. */
#include <string.h>

#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "driver.h"
#include "checked/check_memory.h"
#include "checked/checked.h"
#include "fixture.h"
#include "plat_fake.h"

namespace {
enum { commit = 0x1000, reserve = 0x2000, noaccess = 0x01, readonly = 0x02, readwrite = 0x04, writecopy = 0x08,
       exec_read = 0x20, guard = 0x100, nocache = 0x200 };
const uint32_t base = 0x00400000;
}

TEST(CheckedMemory, RangesAreWalkedRunByRunWithTheRightAccess)
{
    fake.regions = {
        {base, 0x1000, commit, readwrite},
        {base + 0x1000, 0x1000, commit, readonly},
        {base + 0x2000, 0x1000, commit, readwrite | guard},
        {base + 0x3000, 0x1000, commit, noaccess},
        {base + 0x4000, 0x1000, reserve, 0},
        {base + 0x5000, 0x1000, commit, exec_read},
        {base + 0x6000, 0x1000, commit, writecopy | nocache},
    };
    struct {
        uint32_t at, size;
        mem_access access;
        const char *what; /* null: usable */
        uint32_t fault_at;
    } rows[] = {
        {base, 0x1000, mem_write, nullptr, 0},                              /* one whole read-write run */
        {base + 0xF00, 0x200, mem_read, nullptr, 0},                        /* read across into read-only */
        {base + 0xF00, 0x200, mem_write, "is read-only", base + 0x1000},    /* write across into read-only */
        {base + 0x1FFF, 2, mem_read, "is a guard page", base + 0x2000},     /* the last byte before a guard page */
        {base + 0x3000, 1, mem_read, "is not accessible", base + 0x3000},
        {base + 0x4010, 4, mem_read, "is reserved but not committed", base + 0x4010},
        {base + 0x5000, 16, mem_read, nullptr, 0},                          /* code may be read */
        {base + 0x5000, 16, mem_write, "is read-only", base + 0x5000},
        {base + 0x6000, 0x1000, mem_write, nullptr, 0},                     /* copy-on-write, uncached */
        {base + 0x7000, 1, mem_read, "is not mapped", base + 0x7000},       /* past every region */
        {0x0000FFFF, 1, mem_read, "lies in the first 64 KiB, where nothing is mapped", 0x0000FFFF},
        {0, 0, mem_write, nullptr, 0},                                      /* nothing to touch */
        {0xFFFFFF00u, 0x101, mem_read, "runs past the end of the address space", 0xFFFFFF00u},
    };
    for (const auto &r : rows) {
        const mem_fault f = mem_check(r.at, r.size, r.access);
        if (!r.what) {
            EXPECT_EQ(f.what, nullptr) << std::hex << r.at << " + " << r.size << ": " << f.what;
            continue;
        }
        ASSERT_NE(f.what, nullptr) << std::hex << r.at << " + " << r.size;
        EXPECT_STREQ(f.what, r.what) << std::hex << r.at;
        EXPECT_EQ(f.at, r.fault_at) << std::hex << r.at;
    }
}

/* A text is looked at only as far as the copy would read it. */
TEST(CheckedMemory, TextsAreReadUpToTheirEndOrTheRoomOfTheCopy)
{
    static char block[64];
    memset(block, 'x', sizeof block);
    memcpy(block, "abc", 4);
    const uint32_t a = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(block));
    fake_map(block, sizeof block, readwrite);
    EXPECT_EQ(mem_check_text(a, 260).what, nullptr);      /* ends at its NUL */
    EXPECT_EQ(mem_check_text(a + 4, 61).what, nullptr);   /* 60 bytes read, the room's limit */
    const mem_fault past = mem_check_text(a + 4, 62);     /* the 61st byte lies outside */
    EXPECT_STREQ(past.what, "is not mapped");
    EXPECT_EQ(past.at, a + 64);
    EXPECT_STREQ(mem_check_text(0x20, 260).what, "lies in the first 64 KiB, where nothing is mapped");
}

/* Every screen command refused over an unmapped record, with the release
 * DLL's result for a refused call, and nothing written. */
TEST(CheckedCalls, ARecordThatIsNotThereIsRefusedWithTheReleaseResult)
{
    test_screen s(8, 4, 6);
    ASSERT_EQ(qv_gkeep8(s.word(), 3, 2, 2), 0); /* slot 3 holds an image, so the draw-back tests its record */
    const qv_word gone = static_cast<qv_word>(0x7FFE0000);
    typedef int32_t(QV_CALL * command)(qv_word, qv_word, qv_word, qv_word);
    struct {
        const char *name;
        command fn;
        qv_word w2, w3, w4;
        int32_t result;
        bool refused;
    } rows[] = {
        {"pset8", checked_pset8, 1, 1, 7, -1, true},      {"pget8", checked_pget8, 1, 1, 0, -512, true},
        {"line8", checked_line8, 3, 3, 7, 0, true},       {"soquare8", checked_soquare8, 3, 3, 7, 0, true},
        {"circle8", checked_circle8, 5, 3, 7, -3, true},  {"fill8", checked_fill8, 1, 1, 7, 0, true},
        {"cpset8", checked_cpset8, 1, 1, 7, -1, true},    {"pdrop8", checked_pdrop8, 1, 1, 50, -1, true},
        {"drop8_updat", checked_drop8_updat, 0, 0, 0, 0, true}, {"seek_resid", checked_seek_resid, 1, 2, 3, 0, true},
        {"gkeep8", checked_gkeep8, 4, 2, 2, -3, true},    {"grtn8", checked_grtn8, 3, 0, 0, -3, true},
        {"grtn8 of an empty slot", checked_grtn8, 4, 0, 0, -1, false}, /* the slot is tested first; no record read */
        {"grot8", checked_grot8, 0, 0, 0, -3, true},      {"invbtn", checked_invbtn, 1, 1, 0, 0, true},
        {"show_win", checked_show_win, 1, 0, 0, 0, true}, {"tscreen", checked_tscreen, 0, 0, 0, 0, true},
        {"show_win of no mode", checked_show_win, 2, 0, 0, 0, false}, /* reads no record */
    };
    const std::vector<uint8_t> before(s.pixels(), s.pixels() + s.size());
    for (const auto &r : rows) {
        fake.debug_out.clear();
        EXPECT_EQ(r.fn(gone, r.w2, r.w3, r.w4), r.result) << r.name;
        ASSERT_EQ(fake.debug_out.size(), r.refused ? 1u : 0u) << r.name;
        if (r.refused) {
            EXPECT_NE(fake.debug_out[0].find("(0x7FFE0000, "), std::string::npos) << fake.debug_out[0];
            EXPECT_NE(fake.debug_out[0].find("): the record (164 bytes at 0x7FFE0000) is not mapped\r\n"),
                      std::string::npos) << fake.debug_out[0];
        }
    }
    EXPECT_EQ(std::vector<uint8_t>(s.pixels(), s.pixels() + s.size()), before);
    EXPECT_TRUE(s.guards_intact());
    EXPECT_TRUE(fake.log.empty()); /* no platform call reached: no window shown, no palette made */
}

/* The log file gets every line with its end, the trace every call with its
 * result, and the profile its counts and times at detach. */
TEST(CheckedCalls, LogTraceAndProfileAreWrittenAsTheyHappen)
{
    test_screen s(8, 4);
    fake_map(&s.rec, sizeof s.rec, readwrite);
    fake_map(s.pixels(), static_cast<uint32_t>(s.size()), readonly);
    fake.env = {{"QV_PIX8_LOG", "C:\\t\\qv.log"}, {"QV_PIX8_TRACE", "1"}};
    fake.tick_step = 3; /* each command runs between two readings: 3 ticks, 3 us at the fake's rate */
    checked_attach();
    char w[16], p[16];
    snprintf(w, sizeof w, "0x%08X", static_cast<unsigned>(s.word()));
    snprintf(p, sizeof p, "0x%08X", static_cast<unsigned>(reinterpret_cast<uintptr_t>(s.pixels())));
    const std::string r = w, pixels = p;
    EXPECT_EQ(checked_pget8(s.word(), 1, 2, 0), 0);
    EXPECT_EQ(checked_pget8(s.word(), 9, 2, 0), -512);
    EXPECT_EQ(checked_pset8(s.word(), 1, 2, 5), -1);
    EXPECT_EQ(checked_pallock(300, 1, 0, 0), 0);
    checked_detach();
    const std::string want = "qv_pget8(" + r + ", 1, 2, 0) = 0\r\n"
                             "qv_pget8(" + r + ", 9, 2, 0) = -512\r\n"
                             "qv_pset8(" + r + ", 1, 2, 5): the pixel block of 8 x 4 (32 bytes at " + pixels +
                             ") is read-only\r\n"
                             "qv_pset8(" + r + ", 1, 2, 5) = -1 (refused)\r\n"
                             "qv_pallock(300, 1, 0, 0): palette index 300 is outside 0 ... 255; only its low 8 bits "
                             "count (the call runs)\r\n"
                             "qv_pallock(300, 1, 0, 0) = 0\r\n"
                             "qv_pix8 profile: command: calls, refused, total and slowest time in microseconds\r\n"
                             "qv_pix8 profile: qv_pallock: 1 calls, 0 refused, 3 us total, 3 us slowest\r\n"
                             "qv_pix8 profile: qv_pget8: 2 calls, 0 refused, 6 us total, 3 us slowest\r\n"
                             "qv_pix8 profile: qv_pset8: 1 calls, 1 refused, 0 us total, 0 us slowest\r\n";
    EXPECT_EQ(fake.files["C:\\t\\qv.log"], want);
    std::string debug;
    for (const std::string &line : fake.debug_out)
        debug += line;
    EXPECT_EQ(debug, want); /* the debugger sees the same lines */
    EXPECT_TRUE(fake.open_files.empty());
}

/* Every call the layer lets through runs the release command: the same
 * seeded sequences give the same results and the same pixels after every
 * call, through the release wrappers and through the checked ones. */
TEST(CheckedCalls, SeededSequencesGiveTheReleaseResultsAndPixels)
{
    long calls = 0;
    for (int seed = 1; seed <= 24; seed++) {
        std::mt19937 gen(seed);
        std::vector<uint8_t> bytes(60000);
        for (uint8_t &b : bytes)
            b = static_cast<uint8_t>(gen());
        /* the checked layer refuses a side of 0 or below, which the release
         * wrappers draw on as an empty screen: no such records here */
        const drive_report plain = drive(bytes.data(), bytes.size(), 2000, drive_release, true, false);
        const drive_report checked = drive(bytes.data(), bytes.size(), 2000, drive_checked, true, false);
        ASSERT_EQ(plain.failure, "") << "seed " << seed;
        ASSERT_EQ(checked.failure, "") << "seed " << seed;
        ASSERT_EQ(checked.results, plain.results) << "seed " << seed;
        ASSERT_EQ(checked.screens_hash, plain.screens_hash) << "seed " << seed;
        calls += checked.calls;
    }
    EXPECT_GT(calls, 24 * 1000L);
}
