/* module_reset.h: puts the module state back to what a fresh load leaves,
 * for tests and the fuzzer, which run many loads' worth of work in one
 * process. */
#ifndef QV_TESTS_MODULE_RESET_H
#define QV_TESTS_MODULE_RESET_H

/* reset_module_state: frees every block the module holds, sets every module
 * variable to its start value, empties the recording platform and runs
 * start-up again. False when start-up fails. */
bool reset_module_state();

#endif
