/* driver.h: drives the library with sequences of commands made from a
 * stream of bytes, and checks after every call that nothing outside what
 * the command may touch has changed.
 *
 * The same driver serves the seeded sequence test (bytes from a generator)
 * and the coverage-guided fuzzer (bytes from the fuzzer). Screens, the
 * caller's buffers and the strings handed to the dialog commands sit
 * between guard bytes; window and dialog commands run against the
 * recording fake of the platform. */
#ifndef QV_TESTS_ROBUST_DRIVER_H
#define QV_TESTS_ROBUST_DRIVER_H

#include <stddef.h>
#include <stdint.h>

#include <string>
#include <vector>

struct drive_report {
    long calls;           /* commands called */
    std::string failure;  /* empty when every check held */
    /* With record, per call in order: its result; a hash of every pixel,
     * colour, record field the library writes, caller's buffer, the module
     * state and the platform calls after it; and the call itself. */
    std::vector<int32_t> results;
    std::vector<uint64_t> states;
    std::vector<std::string> calls_made;
};

/* Which exports the driver calls: the release wrappers, or the checked
 * DLL's wrappers in front of them, against a platform on which every
 * address is mapped read-write and every screen's window exists; or those
 * with the run recorded into the folder drive_record_dir of the platform. */
enum drive_layer { drive_release, drive_checked, drive_recording };
extern const char drive_record_dir[];

/* drive: runs the commands the bytes describe, at most max_calls of them,
 * on a fresh set of screens; stops at the first broken check. record keeps
 * the results and the screens' hash, off by default so that the report
 * holds no heap block of its own. */
drive_report drive(const uint8_t *data, size_t size, long max_calls, drive_layer layer = drive_release,
                   bool record = false);

/* compare_layers: the same bytes driven through the release wrappers and
 * through the checked ones (or the recording ones); empty when both runs
 * hold every check and agree on every call's result and on everything after
 * it, otherwise the first call where they part. calls, when given, gets the
 * number of calls. */
std::string compare_layers(const uint8_t *data, size_t size, long max_calls, long *calls = nullptr,
                           drive_layer against = drive_checked);

#endif
