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

struct drive_report {
    long calls;           /* commands called */
    std::string failure;  /* empty when every check held */
};

/* drive: runs the commands the bytes describe, at most max_calls of them,
 * on a fresh set of screens; stops at the first broken check. */
drive_report drive(const uint8_t *data, size_t size, long max_calls);

#endif
