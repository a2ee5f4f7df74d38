/* fault.h: a command that faults ends the run with its line named. */
#ifndef QV_PLAY_FAULT_H
#define QV_PLAY_FAULT_H

/* Not 5: a program ended by an access violation (0xC0000005) shows as 5
 * where only the low byte of its status is seen, as from a Unix shell
 * under Wine. */
enum { exit_fault = 6 };

/* fault_guard: from now on, an exception that nothing handles while a
 * call runs is reported on stderr as
 *   line N: NAME faulted at ADDRESS (MODULE+OFFSET): WHAT
 * and ends the program at once with exit status 6. Set it after the DLL
 * is loaded, so that nothing the DLL does at load time replaces it. */
void fault_guard();

/* fault_call_begins, fault_call_ends: bracket each call; line and name
 * are what a fault in it reports. */
void fault_call_begins(int line, const char *name);
void fault_call_ends();

#endif
