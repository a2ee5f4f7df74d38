/* recording_test.cpp: the checked layer's recorder on the recording
 * platform: its byte search against the plain one, its runs of changed
 * bytes, the release results and state with recording on, and its log
 * lines. */
#include <stdio.h>
#include <string.h>

#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "checked/check_diff.h"
#include "checked/checked.h"
#include "diff_plain.h"
#include "driver.h"
#include "fixture.h"
#include "module_reset.h"
#include "plat_fake.h"

/* Random copies of every length up to a few steps of sixteen and some
 * longer, unaligned, with from 0 to a handful of differing bytes (often at
 * the ends of a step), searched from every start: the fast search gives the
 * plain one's answer at each, and every difference is found in order. */
TEST(RecordingDiff, FirstDifferenceIsThePlainSearchs)
{
    std::mt19937 gen(21);
    long searches = 0, found = 0;
    for (int round = 0; round < 3000; round++) {
        const uint32_t n = round < 2000 ? gen() % 70 : gen() % 5000;
        const uint32_t skew_a = gen() % 16, skew_b = gen() % 16;
        std::vector<uint8_t> sa(n + 16), sb(n + 16);
        for (uint8_t &v : sa)
            v = static_cast<uint8_t>(gen());
        uint8_t *a = sa.data() + skew_a, *b = sb.data() + skew_b;
        memcpy(b, a, n);
        const int changes = n ? static_cast<int>(gen() % 6) : 0;
        for (int k = 0; k < changes; k++) {
            uint32_t at = gen() % n;
            if (gen() % 2)
                at = (at & ~15u) + (gen() % 2 ? 15u : 0u);
            at = at < n ? at : n - 1;
            b[at] = static_cast<uint8_t>(a[at] ^ (1u << (gen() % 8)));
        }
        for (uint32_t from = 0; from <= n; from += 1 + (n > 100 ? gen() % 37 : 0)) {
            ASSERT_EQ(diff_first(a, b, from, n), plain_diff_first(a, b, from, n))
                << "n " << n << ", from " << from << ", round " << round;
            searches++;
        }
        for (uint32_t i = diff_first(a, b, 0, n); i < n; i = diff_first(a, b, i + 1, n))
            found++;
    }
    EXPECT_GT(searches, 50000L);
    EXPECT_GT(found, 3000L);
}

/* The runs the recorder writes: each starts and ends on a differing byte
 * (the last may run on to the end over fewer agreeing bytes than a gap), the
 * gaps between them hold at least diff_gap agreeing bytes, and copying them
 * over the old bytes gives the new ones. */
TEST(RecordingDiff, RunsCoverEveryChangedByteAndSplitOnlyAtLongGaps)
{
    std::mt19937 gen(7);
    for (int round = 0; round < 2000; round++) {
        const uint32_t n = 1 + gen() % 600;
        std::vector<uint8_t> was(n), is(n);
        for (uint8_t &v : was)
            v = static_cast<uint8_t>(gen() % 4);
        is = was;
        const int changes = static_cast<int>(gen() % 40);
        for (int k = 0; k < changes; k++) {
            const uint32_t at = gen() % n, len = 1 + gen() % 12;
            for (uint32_t i = at; i < at + len && i < n; i++)
                is[i] = static_cast<uint8_t>(gen() % 4);
        }
        std::vector<uint8_t> copy = was;
        uint32_t last_end = 0;
        bool first = true;
        for (uint32_t i = diff_first(was.data(), is.data(), 0, n); i < n;) {
            const uint32_t end = diff_run_end(was.data(), is.data(), i, n);
            ASSERT_GT(end, i);
            ASSERT_NE(was[i], is[i]);
            /* only the last run may carry agreeing bytes, fewer than a gap */
            uint32_t tail = 0;
            while (tail < end - i && was[end - 1 - tail] == is[end - 1 - tail])
                tail++;
            ASSERT_TRUE(tail == 0 || (end == n && tail < diff_gap)) << "round " << round << ": " << tail
                                                                   << " agreeing bytes end a run";
            if (!first) {
                ASSERT_GE(i - last_end, static_cast<uint32_t>(diff_gap)) << "round " << round << ": a short gap splits";
            }
            memcpy(copy.data() + i, is.data() + i, end - i);
            first = false;
            last_end = end;
            i = diff_first(was.data(), is.data(), end, n);
        }
        ASSERT_EQ(copy, is) << "round " << round;
    }
}

/* Recording changes nothing a host can see: the seeded sequences of the
 * checked layer's comparison, with the run recorded, give the release
 * results and leave the release state after every call; and the recording
 * holds them. */
TEST(RecordingCalls, SeededSequencesGiveTheReleaseResultsAndState)
{
    long calls = 0;
    const std::string script = std::string(drive_record_dir) + "\\script.qvs";
    for (int seed = 1; seed <= 20; seed++) {
        std::mt19937 gen(seed);
        std::vector<uint8_t> bytes(60000);
        for (uint8_t &b : bytes)
            b = static_cast<uint8_t>(gen());
        long n = 0;
        ASSERT_EQ(compare_layers(bytes.data(), bytes.size(), 2000, &n, drive_recording), "") << "seed " << seed;
        calls += n;
        const std::string &text = fake.files[script];
        EXPECT_NE(text.find("\nload-screen 1 screen-000001.qvsc\n"), std::string::npos) << "seed " << seed;
        long expects = 0;
        for (size_t at = text.find("\nexpect "); at != std::string::npos; at = text.find("\nexpect ", at + 1))
            expects++;
        EXPECT_GT(expects, n / 2) << "seed " << seed;
        EXPECT_EQ(text.find("# the recording stops here"), std::string::npos) << "seed " << seed;
    }
    EXPECT_GT(calls, 20 * 1000L);
}

namespace {
/* the recorder's log lines: kinds 121 and above */
std::vector<std::string> recorder_lines(const std::string &log)
{
    std::vector<std::string> out;
    for (size_t at = 0; at < log.size();) {
        size_t end = log.find("\r\n", at);
        end = end == std::string::npos ? log.size() : end;
        const std::string line = log.substr(at, end - at);
        if (line.compare(0, 3, "#12") == 0)
            out.push_back(line);
        at = end + 2;
    }
    return out;
}
}

/* Each trouble of the recorder gives one numbered warning and never fails a
 * call: a folder it cannot write (at load, so no caller), its bound (named
 * with the call that reached it), a write that fails later, a bound setting
 * that is no number; a muted kind gives none. Every call still gives the
 * release result and pixels. */
TEST(RecordingCalls, TroubleGivesOneNumberedLineAndNeverFailsACall)
{
    const char *const log = "C:\\t\\qv.log";
    struct {
        const char *what;
        std::vector<std::pair<std::string, std::string>> env;
        bool unwritable;
        uint64_t write_room;
        const char *line; /* the one line's start; null for none */
        bool at_load;     /* the line comes while the DLL loads: no caller */
        bool recording;   /* the script goes on to the last call */
    } cases[] = {
        {"folder", {}, true, UINT64_MAX, "#122 warning: nothing is recorded: cannot write into C:\\rec", true, false},
        {"bound", {{"QV_PIX8_RECORD_LIMIT", "1"}}, false, UINT64_MAX,
         "#121 warning: qv_pset8(0x", false, false},
        {"write", {}, false, 4000, "#123 warning: qv_pset8(0x", false, false},
        {"setting", {{"QV_PIX8_RECORD_LIMIT", "1M"}}, false, UINT64_MAX,
         "#124 warning: QV_PIX8_RECORD_LIMIT is not a number of MiB from 1 to 1048576; the bound stays at 256 MiB",
         true, true},
        {"muted", {{"QV_PIX8_RECORD_LIMIT", "1"}, {"QV_PIX8_MUTE", "121"}}, false, UINT64_MAX, nullptr, false, false},
    };
    for (const auto &k : cases) {
        fresh_module();
        test_screen s(600, 500);
        fake.all_mapped = true;
        fake.env = {{"QV_PIX8_LOG", log}, {"QV_PIX8_RECORD", "C:\\rec"}};
        for (const auto &e : k.env)
            fake.env[e.first] = e.second;
        if (k.unwritable)
            fake.unwritable = {"C:\\rec"};
        fake.write_room = k.write_room;
        checked_attach();
        /* the host draws between calls too, so each call begins with a
         * capture of 301 024 bytes: the fourth passes 1 MiB */
        for (int i = 0; i < 8; i++) {
            s.at(i, 0) = static_cast<uint8_t>(100 + i);
            EXPECT_EQ(checked_pset8(s.word(), i, 1, 7), 0) << k.what;
            EXPECT_EQ(checked_pget8(s.word(), i, 1, 0), qv_pget8(s.word(), i, 1, 0)) << k.what;
            EXPECT_EQ(s.at(i, 1), 7) << k.what;
        }
        checked_detach();
        const std::vector<std::string> lines = recorder_lines(fake.files[log]);
        if (!k.line) {
            EXPECT_TRUE(lines.empty()) << k.what << ": " << lines[0];
        } else {
            ASSERT_EQ(lines.size(), 1u) << k.what;
            EXPECT_EQ(lines[0].compare(0, strlen(k.line), k.line), 0) << k.what << ": " << lines[0];
            EXPECT_EQ(lines[0].find("called from 0x") != std::string::npos, !k.at_load) << lines[0];
        }
        const std::string &script = fake.files["C:\\rec\\script.qvs"];
        EXPECT_EQ(script.find("# the end of the recording: 16 calls") != std::string::npos, k.recording)
            << k.what << ": " << script.substr(script.size() > 200 ? script.size() - 200 : 0);
        EXPECT_EQ(script.empty(), k.unwritable) << k.what;
    }
}
