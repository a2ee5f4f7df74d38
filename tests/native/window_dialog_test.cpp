/* window_dialog_test.cpp: the dialog strings and the structure each file
 * dialog hands to the platform. */
#include <string.h>

#include <gtest/gtest.h>

#include "fixture.h"
#include "window/dialog.h"
#include "plat_fake.h"

namespace {
// Checks how dialog texts are stored and what the two file dialogs receive, using a fake platform
// in place of real windows. Texts go through set or qv_dialog_setprm into the buffers of
// dlg_state; qv_dialog then passes those buffers on in a plat_ofn, and the fake records the call,
// the structure and the filter list it reads. Tests that must look at or change buffers during the
// call install fake.dialog first, and its return value is the platform's answer. A dialog uses up
// the filter but keeps directory and title, so the order of sets and dialogs matters.
enum { path_size = 260, path_guard = 16 };

/* The host's 260-byte path buffer with guard bytes behind it. */
struct host_path {
    // Starts out filled with a nonzero byte, so an untouched byte can be told from a copied zero.
    // guard_intact looks for 'Q', so it only makes sense with the default fill.
    char bytes[path_size + path_guard];
    explicit host_path(char fill = 'Q') { memset(bytes, fill, sizeof bytes); }
    qv_word word() { return word_of(bytes); }
    bool guard_intact() const
    {
        for (int i = path_size; i < path_size + path_guard; i++)
            if (bytes[i] != 'Q')
                return false;
        return true;
    }
};

void set(int32_t which, const char *text) { EXPECT_EQ(qv_dialog_setprm(which, word_of(text), 0, 0), 0); }

bool all_zero(const char *p, size_t n)
{
    for (size_t i = 0; i < n; i++)
        if (p[i] != 0)
            return false;
    return true;
}

// The brackets keep item borders visible in a failure: {"ab"} gives "[ab]", {"a", "b"} gives
// "[a][b]", and an empty list gives "".
std::string joined(const std::vector<std::string> &items)
{
    std::string out;
    for (const std::string &s : items)
        out += "[" + s + "]";
    return out;
}
} // namespace

TEST(Dialog, HandsOverTheStructureWithTheFlagsOfItsMode)
{
    set(0, "C:\\pictures");
    set(1, "Pick one");
    struct {
        int32_t mode;
        const char *call;
        uint32_t flags;
    } rows[] = {{0, "GetOpenFileNameA", 0x1000}, {1, "GetSaveFileNameA", 0x2}};
    for (auto &r : rows) {
        fake_reset();
        bool buffers_empty = false;
        // The buffers are examined inside the hook because that is the moment the platform would
        // read them; the host path is filled with 'Q', so zeros here can't come from it.
        fake.dialog = [&](plat_ofn *ofn) {
            buffers_empty = all_zero(ofn->file, 260) && all_zero(ofn->file_title, 64);
            return 0;
        };
        host_path out;
        EXPECT_EQ(qv_dialog(0, r.mode, 0, out.word()), 0);
        // Must stop the test on failure, as the next line indexes the recorded dialogs.
        ASSERT_EQ(fake_names(), std::vector<std::string>({r.call})) << r.mode;
        const plat_ofn &got = fake.dialogs[0];
        plat_ofn want;
        // Zeroing the whole structure first makes the memcmp below demand zero in each field not
        // set here, padding included.
        memset(&want, 0, sizeof want);
        want.struct_size = 76;
        want.filter = dlg_state.dlg_filter;
        // The two buffer addresses can't be known beforehand, so they are taken from the recorded
        // structure; the checks after the memcmp then rule out null and the host's own buffer.
        want.file = got.file;
        want.max_file = 260;
        want.file_title = got.file_title;
        want.max_file_title = 64;
        want.initial_dir = dlg_state.dlg_dir;
        want.title = dlg_state.dlg_title;
        want.flags = r.flags;
        EXPECT_EQ(memcmp(&got, &want, sizeof want), 0) << "mode " << r.mode << ": a field other than the expected";
        EXPECT_NE(got.file, nullptr);
        EXPECT_NE(got.file_title, nullptr);
        EXPECT_NE(static_cast<void *>(got.file), static_cast<void *>(out.bytes)); /* a buffer of its own */
        EXPECT_TRUE(buffers_empty) << r.mode;
    }
    /* empty directory and title still go over as pointers */
    set(0, "");
    set(1, "");
    fake_reset();
    host_path out;
    qv_dialog(0, 0, 0, out.word());
    EXPECT_EQ(fake.dialogs[0].initial_dir, dlg_state.dlg_dir);
    EXPECT_EQ(fake.dialogs[0].title, dlg_state.dlg_title);
}

TEST(Dialog, FilterBarsBecomeNulsAcrossTheWholeBuffer)
{
    struct {
        std::vector<const char *> texts; /* set one after the other */
        // Worked through for the second row: "A|*.a" puts its NUL at index 5, over the F of the
        // first text, so "GH|*.x|" stays from index 6 and follows as further items. In the third
        // row the bar at index 5 turns into a NUL and the text's own NUL at index 6 makes the
        // empty item that ends the list.
        std::vector<std::string> list;   /* what the platform reads */
    } rows[] = {
        {{"Bitmaps|*.bmp|All files|*.*|"}, {"Bitmaps", "*.bmp", "All files", "*.*"}},
        {{"ABCDEFGH|*.x|", "A|*.a"}, {"A", "*.a", "GH", "*.x"}}, /* the first text's tail shows */
        {{"ABCDEFGH|*.x|", "A|*.a|"}, {"A", "*.a"}},             /* its own end ends the list */
        {{}, {}},                                                /* nothing set: an empty list */
    };
    for (auto &r : rows) {
        fake_reset();
        for (const char *t : r.texts)
            set(2, t);
        bool bars_left = true;
        fake.dialog = [&](plat_ofn *) {
            // Looked at during the call, since the buffer is zeroed by the time qv_dialog returns
            // and would then hold no bars in any case.
            bars_left = memchr(dlg_state.dlg_filter, '|', dlg_filter_size) != nullptr;
            return 0;
        };
        host_path out;
        qv_dialog(0, 0, 0, out.word());
        EXPECT_EQ(joined(fake.filter_lists[0]), joined(r.list)) << (r.texts.empty() ? "" : r.texts[0]);
        EXPECT_FALSE(bars_left);
        // This also means the next row starts without leftovers from this one, which the last row,
        // setting no text at all, relies on.
        EXPECT_TRUE(all_zero(dlg_state.dlg_filter, dlg_filter_size)) << "filter used up";
    }
}

TEST(Dialog, BarsFarIntoTheBufferAreConvertedToo)
{
    // The second, short text puts a NUL at index 5, far ahead of the bar at 29000. A conversion
    // that stopped at the end of the string would leave that bar in place.
    std::string first(30000, 'x');
    first[29000] = '|';
    set(2, first.c_str());
    set(2, "T|*.t");
    bool converted = false;
    fake.dialog = [&](plat_ofn *) {
        converted = dlg_state.dlg_filter[29000] == 0 && dlg_state.dlg_filter[29001] == 'x';
        return 0;
    };
    host_path out;
    qv_dialog(0, 1, 0, out.word());
    EXPECT_TRUE(converted);
}

TEST(Dialog, AFilterUpToTheLastByteStillEndsInsideTheBuffer)
{
    std::string text;
    // Pairs are added up to 32766 characters, which is 16383 times "A|"; the B then lands at index
    // 32766 and the text's NUL at 32767.
    while (text.size() < dlg_filter_size - 1 - 1)
        text += "A|";
    text += "B"; /* 32767 characters: the NUL is the last byte */
    ASSERT_EQ(text.size(), static_cast<size_t>(dlg_filter_size - 1));
    set(2, text.c_str());
    host_path out;
    qv_dialog(0, 0, 0, out.word());
    const std::vector<std::string> &list = fake.filter_lists[0];
    // With B kept there would be no room for the second NUL that ends a list. The expected 16383
    // items are the A's alone, so the unfinished last item is given up to keep the reader inside
    // the buffer.
    ASSERT_EQ(list.size(), 16383u) << "the list must end inside the 32768 bytes";
    EXPECT_EQ(list.back(), "A");
}

TEST(Dialog, PathBufferIsCopiedWhateverTheResult)
{
    struct {
        int32_t platform; /* what the dialog call returns */
        const char *left; /* what it leaves in the file-name buffer */
        int32_t result;
    } rows[] = {
        {1, "C:\\pictures\\pick.bmp", -1}, /* confirmed */
        {0, "", 0},                        /* cancelled */
        {0, "half typed", 0},              /* failed with something left behind */
        {7, "C:\\x", -1},                  /* any nonzero is a confirmation */
    };
    for (auto &r : rows) {
        fake_reset();
        fake.dialog = [&](plat_ofn *ofn) {
            strcpy(ofn->file, r.left);
            // Lies well behind the NUL of the name, so a copy that stopped at the end of the
            // string would miss it.
            ofn->file[259] = 'z'; /* the last byte goes over too */
            return r.platform;
        };
        host_path out;
        EXPECT_EQ(qv_dialog(0, 0, 0, out.word()), r.result) << r.left;
        // Zeros between the name and the last byte are part of the expectation: the dialog's
        // buffer starts out zeroed, and its copy must replace the 'Q' fill there as well.
        char want[path_size] = {};
        strcpy(want, r.left);
        want[259] = 'z';
        EXPECT_EQ(memcmp(out.bytes, want, path_size), 0) << r.left;
        EXPECT_TRUE(out.guard_intact()) << r.left;
    }
}

TEST(Dialog, DirectoryAndTitleServeEveryDialogWhileTheFilterIsUsedUp)
{
    set(0, "D:\\data");
    set(1, "Open data");
    set(2, "Data|*.dat|");
    host_path out;
    qv_dialog(0, 0, 0, out.word());
    qv_dialog(0, 1, 0, out.word());
    // Both calls must have been recorded before the second entries are indexed below.
    ASSERT_EQ(fake.dialogs.size(), 2u);
    EXPECT_EQ(joined(fake.filter_lists[0]), "[Data][*.dat]");
    // No filter is set between the two dialogs, so the second one gets the buffer as the first
    // left it, which is empty.
    EXPECT_EQ(joined(fake.filter_lists[1]), "");
    EXPECT_STREQ(dlg_state.dlg_dir, "D:\\data");
    EXPECT_STREQ(dlg_state.dlg_title, "Open data");
    EXPECT_EQ(fake.dialogs[1].initial_dir, dlg_state.dlg_dir);
}

TEST(Dialog, OtherModesShowNothingAndChangeNothing)
{
    set(0, "D:\\data");
    set(1, "Open data");
    set(2, "Data|*.dat|");
    // The log is not reset between modes; it has to stay empty through all three.
    for (int32_t mode : {2, -1, 100}) {
        host_path out('Q');
        EXPECT_EQ(qv_dialog(0, mode, 0, out.word()), 0) << mode;
        EXPECT_TRUE(fake.log.empty()) << mode;
        EXPECT_TRUE(out.guard_intact() && out.bytes[0] == 'Q' && out.bytes[259] == 'Q') << mode;
        // Bars still in place show that the filter was neither converted nor used up by a refused
        // mode.
        EXPECT_STREQ(dlg_state.dlg_filter, "Data|*.dat|") << mode;
        EXPECT_STREQ(dlg_state.dlg_dir, "D:\\data");
        EXPECT_STREQ(dlg_state.dlg_title, "Open data");
    }
    /* nor is the path word read: any value will do */
    EXPECT_EQ(qv_dialog(0, 2, 0, 0x10), 0);
}

TEST(DialogStrings, LongTextsAreCutToFillTheirBufferExactly)
{
    struct {
        int32_t which;
        // Points at the pointer held in dlg_state, so the buffer's address is fetched when a row
        // is used.
        char *const *buffer;
        int32_t size;
    } rows[] = {{0, &dlg_state.dlg_dir, dlg_dir_size},
                {1, &dlg_state.dlg_title, dlg_title_size},
                {2, &dlg_state.dlg_filter, dlg_filter_size}};
    for (auto &r : rows) {
        // One byte to spare, an exact fit, one character too many, and far too many. For the
        // 32768-byte filter, lengths 32766 and 32767 are kept whole, while 32768 and 33068 are
        // both cut to 32767.
        for (int32_t len : {r.size - 2, r.size - 1, r.size, r.size + 300}) {
            memset(*r.buffer, 'o', r.size);
            std::string text(len, 'n');
            // A different first character shows up a copy that starts at the wrong place, which a
            // run of equal letters would hide.
            text[0] = 'a';
            set(r.which, text.c_str());
            const int32_t kept = len < r.size - 1 ? len : r.size - 1;
            const char *b = *r.buffer;
            EXPECT_EQ(std::string(b, kept), text.substr(0, kept)) << r.which << " len " << len;
            EXPECT_EQ(b[kept], 0) << r.which << " len " << len;
            // Holds only for the shortest length, where one byte remains behind the NUL; for the
            // others that index would be outside the buffer.
            if (kept + 1 < r.size) {
                EXPECT_EQ(b[kept + 1], 'o') << r.which << " len " << len << ": a byte behind the NUL changed";
            }
        }
    }
}

TEST(DialogStrings, ATooLongTextIsNotReadPastTheCut)
{
    /* a text with no NUL at all, in a block of exactly the bytes copied:
       reading one byte more is caught by the address sanitizer */
    std::vector<char> *blocks[] = {new std::vector<char>(dlg_dir_size - 1, 'd'),
                                   new std::vector<char>(dlg_title_size - 1, 't'),
                                   new std::vector<char>(dlg_filter_size - 1, 'f')};
    for (int which = 0; which < 3; which++) {
        EXPECT_EQ(qv_dialog_setprm(which, word_of(blocks[which]->data()), 0, 0), 0);
        // Freed before the lengths are checked, so the checks also need the texts to have been
        // copied and not just pointed to.
        delete blocks[which];
    }
    EXPECT_EQ(strlen(dlg_state.dlg_dir), static_cast<size_t>(dlg_dir_size - 1));
    EXPECT_EQ(strlen(dlg_state.dlg_title), static_cast<size_t>(dlg_title_size - 1));
    EXPECT_EQ(strlen(dlg_state.dlg_filter), static_cast<size_t>(dlg_filter_size - 1));
}

TEST(DialogStrings, ShortTextsLeaveTheBytesBehindTheirNul)
{
    set(1, "a long first title");
    set(1, "short");
    // "short" and its NUL replace the six characters "a long"; the other 12 characters and the old
    // NUL stay, 19 bytes in all. The explicit length is needed because of the NUL in the middle.
    EXPECT_EQ(std::string(dlg_state.dlg_title, 19), std::string("short\0 first title", 19));
    set(0, "one");
    set(2, "two");
    for (int32_t which : {3, -1, 1000})
        EXPECT_EQ(qv_dialog_setprm(which, 0x10, 0, 0), 0) << which; /* unknown: the text is not read */
    EXPECT_STREQ(dlg_state.dlg_dir, "one");
    EXPECT_STREQ(dlg_state.dlg_title, "short");
    EXPECT_STREQ(dlg_state.dlg_filter, "two");
}

TEST(Dialog, AFreshLoadHandsOverEmptyStrings)
{
    bool empty = false;
    fake.dialog = [&](plat_ofn *ofn) {
        // Each pointer is tested before its first byte is read, so a null pointer fails the test
        // without a crash. No text is set beforehand.
        empty = ofn->initial_dir && ofn->initial_dir[0] == 0 && ofn->title && ofn->title[0] == 0 && ofn->filter &&
                ofn->filter[0] == 0;
        return 0;
    };
    host_path out;
    EXPECT_EQ(qv_dialog(0, 0, 0, out.word()), 0);
    EXPECT_TRUE(empty);
}
