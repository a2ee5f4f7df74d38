/* checked_test.cpp: the checked DLL's layer on the recording platform: the
 * memory walk, the refusals and their results, the log, trace and profile,
 * and the release results for every call it lets through. */
#include <stdlib.h>
#include <string.h>

#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "driver.h"
#include "checked/check_memory.h"
#include "checked/checked.h"
#include "fixture.h"
#include "palette/blur.h"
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
        {0xFFFFE000u, 0x2000, commit, readwrite}, /* the top of the address space */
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
        {0xFFFFFF00u, 0x100, mem_read, nullptr, 0},                         /* its last byte is 0xFFFFFFFF */
        {0xFFFFE000u, 0x2000, mem_write, nullptr, 0},                       /* two runs, the second to the top */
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
            EXPECT_EQ(fake.debug_out[0].rfind(std::string("#2 refused: qv_") + r.name + "(0x7FFE0000, ", 0), 0u)
                << fake.debug_out[0];
            EXPECT_NE(fake.debug_out[0].find("): the record (164 bytes at 0x7FFE0000) is not mapped (called from 0x"),
                      std::string::npos) << fake.debug_out[0];
        }
    }
    EXPECT_EQ(std::vector<uint8_t>(s.pixels(), s.pixels() + s.size()), before);
    EXPECT_TRUE(s.guards_intact());
    EXPECT_TRUE(fake.log.empty()); /* no platform call reached: no window shown, no palette made */
}

/* Calls the release DLL runs soundly run in the checked layer too, with
 * the release result and state; what looks wrong in them is reported with
 * "(the call runs)". Only memory the command would reach and was not given
 * is refused. Each row is run through both layers from a fresh load. */
TEST(CheckedCalls, OddButSoundCallsRunAndOnlyMissingMemoryIsRefused)
{
    typedef int32_t(QV_CALL * command)(qv_word, qv_word, qv_word, qv_word);
    struct row {
        const char *name;
        command checked, release;
        int32_t w, h;      /* the record's sides */
        bool no_bits;      /* pixel pointer null */
        int32_t pal_mode;
        uint32_t table;    /* 0: the screen's own table; else this address for pal_table */
        plat_handle window;
        int32_t carry;     /* palette carry of qv_gmode8 before the call */
        qv_word w2, w3, w4;
        int32_t result;
        const char *line;  /* how the one line starts and what it says; null: no line */
        const char *text;
        bool refused = false; /* the release command would fault: only the checked layer runs it */
    };
    const uint32_t unmapped = 0x7FFE0000;
    const row rows[] = {
        {"colour 255 is in range", checked_pset8, qv_pset8, 8, 4, false, 1, 0, 0, 0, 1, 1, 255, 0, nullptr, nullptr},
        {"colour 256 is above it", checked_pset8, qv_pset8, 8, 4, false, 1, 0, 0, 0, 1, 1, 256, 0,
         "#102 warning: qv_pset8(", "colour 256 is above 255; only its low 8 bits are used (called from 0x"},
        {"negative colour of a line is XOR", checked_line8, qv_line8, 8, 4, false, 1, 0, 0, 0, 5, 1, -1, 0, nullptr, nullptr},
        {"negative colour without XOR", checked_fill8, qv_fill8, 8, 4, false, 1, 0, 0, 0, 1, 1, -1, 0,
         "#103 warning: qv_fill8(", "colour -1 is negative and this command has no XOR mode"},
        {"pal_mode 2 is a palette screen", checked_gkeep8, qv_gkeep8, 8, 4, false, 2, 0, 0, 0, 3, 2, 2, 0,
         "#109 warning: qv_gkeep8(", "pal_mode 2 is neither 0 nor 1; it counts as a palette screen"},
        {"pal_mode -1 draws back", checked_grtn8, qv_grtn8, 8, 4, false, -1, 0, 0, 0, 5, 0, 0, 0,
         "#109 warning: qv_grtn8(", "pal_mode -1 is neither 0 nor 1"},
        {"a width above 32767", checked_fill8, qv_fill8, 40000, 1, false, 1, 0, 0, 0, 39999, 0, 7, 0, nullptr, nullptr},
        {"a 0 x 9 screen with no pixels", checked_circle8, qv_circle8, 0, 9, true, 1, 0, 0, 0, 5, 5, 1, 0, nullptr, nullptr},
        {"keeping all of a 0 x 9 screen", checked_gkeep8, qv_gkeep8, 0, 9, true, 1, 0, 0, 0, 2, 0, 0, -2, nullptr, nullptr},
        {"turning onto a 0 x 9 screen", checked_grot8, qv_grot8, 0, 9, true, 1, 0, 0, 0, 9, 0, 0, 0, nullptr, nullptr},
        {"a negative width", checked_pset8, qv_pset8, -3, 4, true, 1, 0, 0, 0, 1, 1, 7, -1,
         "#111 warning: qv_pset8(", "width -3 is negative; the screen has no pixels"},
        {"a handle that is not a window", checked_invbtn, qv_invbtn, 8, 4, false, 1, 0, 0x00BADBAD, 0, 1, 1, 0, 0,
         "#110 warning: qv_invbtn(", "the window handle 0x00BADBAD is not a window"},
        {"carry off, no colour table", checked_gkeep8, qv_gkeep8, 8, 4, false, 1, 0, 0, 0, 2, 2, 2, 0, nullptr, nullptr},
        {"carry on, colour table not there", checked_gkeep8, qv_gkeep8, 8, 4, false, 1, unmapped, 0, 1, 2, 2, 2, -3,
         "#6 refused: qv_gkeep8(", "the colour table (1024 bytes at 0x7FFE0000) is not mapped", true},
        {"pixels short of the sides", checked_pget8, qv_pget8, 8, 5, false, 1, 0, 0, 0, 1, 1, 0, -512,
         "#4 refused: qv_pget8(", "the pixel block of 8 x 5 (40 bytes at ", true},
    };
    for (const row &r : rows) {
        int32_t got[2];
        std::vector<uint8_t> pixels[2];
        std::vector<std::string> calls[2];
        for (int layer = r.refused ? 1 : 0; layer < 2; layer++) {
            fresh_module();
            test_screen s(8, 4, 6);
            s.rec.pal_table = nullptr; /* the rows that need it give it below */
            std::vector<uint8_t> wide(r.w > 8 ? static_cast<size_t>(r.w) * r.h : 0, 6);
            if (!wide.empty())
                s.rec.bits = wide.data();
            fake_map(&s.rec, sizeof s.rec, readwrite);
            /* The pixels as the row's sides claim them when they fit, else
             * only the 32 bytes there are. */
            fake_map(s.rec.bits, wide.empty() ? 32u : static_cast<uint32_t>(wide.size()), readwrite);
            fake_map(s.table_store.data() + guard_bytes, 1024, readwrite);
            ASSERT_EQ(qv_gmode8(-1, 1, 0, 0), 0);
            s.rec.pal_table = s.table_store.data() + guard_bytes;
            ASSERT_EQ(qv_gkeep8(s.word(), 5, 4, 2), 0); /* slot 5 for the draw-back */
            ASSERT_EQ(checked_rotset8(5, 1, 1, 0), 0);
            ASSERT_EQ(qv_gmode8(-1, r.carry, 0, 0), 0);
            s.rec.width = r.w;
            s.rec.height = r.h;
            if (r.no_bits)
                s.rec.bits = nullptr;
            s.rec.pal_mode = r.pal_mode;
            s.rec.pal_table = r.table ? word_ptr<uint8_t>(static_cast<qv_word>(r.table))
                              : r.carry ? s.table_store.data() + guard_bytes : nullptr;
            s.rec.window = r.window;
            fake.log.clear();
            fake.debug_out.clear();
            static uint8_t pal_out[768];
            fake_map(pal_out, sizeof pal_out, readwrite);
            const qv_word w4 = r.checked == checked_grtn8 ? word_of(pal_out) : r.w4;
            got[layer] = (layer ? r.checked : r.release)(s.word(), r.w2, r.w3, w4);
            pixels[layer].assign(s.pixel_store.begin(), s.pixel_store.end());
            if (!wide.empty())
                pixels[layer].insert(pixels[layer].end(), wide.begin(), wide.end());
            calls[layer] = fake_names();
            if (layer == 0)
                continue;
            if (!r.line) {
                EXPECT_TRUE(fake.debug_out.empty()) << r.name << ": " << fake.debug_out[0];
                continue;
            }
            ASSERT_EQ(fake.debug_out.size(), 1u) << r.name;
            EXPECT_EQ(fake.debug_out[0].rfind(r.line, 0), 0u) << r.name << ": " << fake.debug_out[0];
            EXPECT_NE(fake.debug_out[0].find(r.text), std::string::npos) << r.name << ": " << fake.debug_out[0];
        }
        EXPECT_EQ(got[1], r.result) << r.name;
        if (r.refused)
            continue;
        EXPECT_EQ(got[0], got[1]) << r.name << ": the release result";
        EXPECT_EQ(pixels[1], pixels[0]) << r.name;
        EXPECT_EQ(calls[1], calls[0]) << r.name << ": the platform calls";
    }
}

/* A blur write queued before the host empties its record's width is
 * dropped by the update as the release DLL drops it: the queue is emptied
 * and nothing is written. */
TEST(CheckedCalls, AnUpdateOnAnEmptyRecordEmptiesTheQueue)
{
    test_screen s(8, 4, 6);
    fake.all_mapped = true;
    ASSERT_EQ(checked_pdrop8(s.word(), 1, 1, 50), 0);
    ASSERT_EQ(drop_state.drop_count, 1);
    s.rec.width = 0;
    EXPECT_EQ(checked_drop8_updat(s.word(), 0, 0, 0), 0);
    EXPECT_EQ(drop_state.drop_count, 0);
    EXPECT_TRUE(fake.debug_out.empty());
}

namespace {
typedef int32_t(QV_CALL *command_fn)(qv_word, qv_word, qv_word, qv_word);

/* call_here: every call of the log tests comes from this one place, so
 * that the caller its lines name can be checked. */
__attribute__((noinline)) int32_t call_here(command_fn fn, qv_word w1, qv_word w2, qv_word w3, qv_word w4)
{
    return fn(w1, w2, w3, w4);
}

/* caller_of: the address a line names as its caller; 0 when it names none. */
uint32_t caller_of(const std::string &line)
{
    const size_t at = line.find("called from 0x");
    return at == std::string::npos ? 0 : static_cast<uint32_t>(strtoul(line.c_str() + at + 12, nullptr, 16));
}
}

/* The log file gets every line with its end, the trace every call with its
 * result, and the profile its counts and times at detach. Each line opens
 * with its kind's number and whether the call was refused or runs, and
 * names the address in the host the call returns to. */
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
    EXPECT_EQ(call_here(checked_pget8, s.word(), 1, 2, 0), 0);
    EXPECT_EQ(call_here(checked_pget8, s.word(), 9, 2, 0), -512);
    EXPECT_EQ(call_here(checked_pset8, s.word(), 1, 2, 5), -1);
    EXPECT_EQ(call_here(checked_pallock, 300, 1, 0, 0), 0);
    checked_detach();
    ASSERT_FALSE(fake.debug_out.empty());
    const uint32_t caller = caller_of(fake.debug_out[0]);
    const uint32_t here = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&call_here));
    EXPECT_TRUE(caller > here && caller < here + 512) << std::hex << caller << " is not in call_here at " << here;
    char c[48];
    snprintf(c, sizeof c, "called from 0x%08X)\r\n", caller);
    const std::string from = c;
    const std::string want = "qv_pget8(" + r + ", 1, 2, 0) = 0 (" + from +
                             "qv_pget8(" + r + ", 9, 2, 0) = -512 (" + from +
                             "#4 refused: qv_pset8(" + r + ", 1, 2, 5): the pixel block of 8 x 4 (32 bytes at " + pixels +
                             ") is read-only (" + from +
                             "qv_pset8(" + r + ", 1, 2, 5) = -1 (refused; " + from +
                             "#104 warning: qv_pallock(300, 1, 0, 0): palette index 300 is outside 0 ... 255; only its low "
                             "8 bits count (" + from +
                             "qv_pallock(300, 1, 0, 0) = 0 (" + from +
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

/* QV_PIX8_MUTE leaves out the kinds it names; a line that comes more than
 * ten times in a row is counted, the count written before the next other
 * line and at detach; QV_PIX8_BREAK stops at every refused call whose line
 * is not muted; the standard error takes the lines and is left open, the
 * console is opened and closed. */
TEST(CheckedCalls, LinesAreMutedCountedAndBreakTheDebugger)
{
    for (const char *where : {"STDERR", "con"}) {
        fresh_module();
        test_screen s(8, 4);
        fake_map(&s.rec, sizeof s.rec, readwrite);
        fake_map(s.pixels(), static_cast<uint32_t>(s.size()), readwrite);
        fake_map(s.table_store.data() + guard_bytes, 1024, readwrite);
        fake.env = {{"QV_PIX8_LOG", where}, {"QV_PIX8_MUTE", "102, 7;x"}, {"QV_PIX8_BREAK", "1"}};
        checked_attach();
        EXPECT_EQ(call_here(checked_pset8, s.word(), 1, 1, 300), 0); /* #102, muted */
        for (int i = 0; i < 25; i++)
            EXPECT_EQ(call_here(checked_pset8, 0, 1, 1, 7), -1); /* #1, 10 written, 15 counted */
        EXPECT_EQ(fake.breaks, 25);
        EXPECT_EQ(call_here(checked_gmode8, -1, 1, 0, 0), 0);
        EXPECT_EQ(call_here(checked_gkeep8, s.word(), 3, 2, 2), 0);
        EXPECT_EQ(call_here(checked_grtn8, s.word(), 3, 0, 0), -3); /* #7, muted: no line, no stop */
        EXPECT_EQ(fake.breaks, 25);
        for (int i = 0; i < 12; i++)
            EXPECT_EQ(call_here(checked_pallock, 256, 1, 0, 0), 0); /* #104, 10 written, 2 counted */
        checked_detach();
        const std::string file = where[0] == 'S' ? "<stderr>" : "<console>";
        std::vector<std::string> lines;
        const std::string &text = fake.files[file];
        for (size_t at = 0; at < text.size();) {
            const size_t end = text.find("\r\n", at);
            lines.push_back(text.substr(at, end - at));
            at = end + 2;
        }
        ASSERT_EQ(lines.size(), 10u + 1 + 10 + 1) << where << ":\n" << text;
        for (int i = 0; i < 10; i++) {
            EXPECT_EQ(lines[i].rfind("#1 refused: qv_pset8(0x00000000, 1, 1, 7): the record pointer is null (called from 0x", 0), 0u)
                << lines[i];
            EXPECT_EQ(lines[11 + i].rfind("#104 warning: qv_pallock(256, 1, 0, 0): palette index 256", 0), 0u) << lines[11 + i];
        }
        EXPECT_EQ(lines[10], "qv_pix8: the line above came 15 more times");
        EXPECT_EQ(lines[21], "qv_pix8: the line above came 2 more times");
        EXPECT_EQ(fake.open_files.count(fake.stderr_handle), file == "<stderr>" ? 1u : 0u);
        EXPECT_EQ(fake.open_files.size(), file == "<stderr>" ? 1u : 0u);
    }
}

/* Every call the layer lets through runs the release command, and it
 * refuses only what the release command refuses too: the same seeded
 * sequences, with words from the whole range of every field and records of
 * every shape, give the same result and leave the same pixels, colours,
 * record fields, caller's buffers, module state and platform calls after
 * every call, through the release wrappers and through the checked ones. */
TEST(CheckedCalls, SeededSequencesGiveTheReleaseResultsAndState)
{
    long calls = 0;
    for (int seed = 1; seed <= 40; seed++) {
        std::mt19937 gen(seed);
        std::vector<uint8_t> bytes(60000);
        for (uint8_t &b : bytes)
            b = static_cast<uint8_t>(gen());
        long n = 0;
        ASSERT_EQ(compare_layers(bytes.data(), bytes.size(), 2000, &n), "") << "seed " << seed;
        calls += n;
    }
    EXPECT_GT(calls, 40 * 1000L);
}
