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
    std::vector<int32_t> results; /* with record: every call's result, in order */
    uint64_t screens_hash;        /* with record: every screen's pixels and colours after every call */
};

/* Which exports the driver calls: the release wrappers, or the checked
 * DLL's wrappers in front of them, against a platform on which every
 * address is mapped read-write and every screen's window exists. */
enum drive_layer { drive_release, drive_checked };

/* drive: runs the commands the bytes describe, at most max_calls of them,
 * on a fresh set of screens; stops at the first broken check. record keeps
 * the results and the screens' hash, off by default so that the report
 * holds no heap block of its own. empty_sides lets the wrong records it
 * makes now and then have a side of 0 or below, as well as sides whose
 * pixel count wraps or reaches 2^31. */
drive_report drive(const uint8_t *data, size_t size, long max_calls, drive_layer layer = drive_release,
                   bool record = false, bool empty_sides = true);

#endif
