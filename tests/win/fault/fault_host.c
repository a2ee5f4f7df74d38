/* fault_host.c: a host that faults on purpose, writing through a null
 * pointer. It loads USER32 first, as every real host has, since that is
 * what lets Wine put up a dialog about the fault. Run through wine-run.sh it
 * must end at once, with a nonzero exit and the fault in the log. */
#include <stdio.h>

#include <windows.h>

int main(void)
{
    volatile int *nowhere = (volatile int *)0;
    printf("screen width %d; faulting now\n", GetSystemMetrics(SM_CXSCREEN));
    fflush(stdout);
    *nowhere = 1;
    printf("no fault\n");
    return 0;
}
