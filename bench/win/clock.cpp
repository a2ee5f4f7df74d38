/* clock.cpp: the clock probe of the bench host's process (clock_probe.h). */
#include "../clock_probe.h"
#include "host.h"
#include "timing.h"

void run_clock() { measure("clock/probe", clock_probe_adds, [] { clock_probe_run(); }); }
