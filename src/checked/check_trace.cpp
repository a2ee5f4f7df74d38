/* check_trace.cpp: the call trace and the per-command profile. */
#include "check_trace.h"

#include "check_log.h"
#include "../plat/plat.h"

// Each traced call is added to its command's row in a static table and logged at once as one line.
// The totals come out later, one line for each command with calls since the last reset. Times stay
// in ticks until then, so the rate is read once per profile.
struct command_profile {
    uint64_t calls, refused, total, slowest; /* times in ticks */
};
static command_profile profile[cmd_count];

void trace_reset(void)
{
    for (command_profile &p : profile)
        p = command_profile{0, 0, 0, 0};
}

void trace_call(const check_call &c, int32_t result, bool refused, uint64_t ticks)
{
    command_profile &p = profile[c.cmd];
    p.calls++;
    // The bool adds 1 for a refused call, which is counted in calls as well.
    p.refused += refused;
    p.total += ticks;
    if (ticks > p.slowest)
        p.slowest = ticks;
    log_text t;
    t.len = 0;
    t.text[0] = 0;
    put_call(t, c);
    put_str(t, " = ");
    put_int(t, result);
    put_str(t, refused ? " (refused; called from " : " (called from ");
    put_hex(t, c.caller);
    put_str(t, ")");
    log_line(t.text);
}

/* micros: ticks as whole microseconds, without overflow for any run time. */
static uint64_t micros(uint64_t ticks, uint64_t rate)
{
    // Without a rate the division below would fault, so times print as 0.
    if (rate == 0)
        return 0;
    // Whole seconds and the remainder are scaled apart to keep the products small. At a rate of
    // 10000000, 25000005 ticks give 2 * 1000000 + 5000005 * 1000000 / 10000000 = 2500000, the
    // fraction dropped.
    return ticks / rate * 1000000u + ticks % rate * 1000000u / rate;
}

void trace_profile(void)
{
    const uint64_t rate = plat_tick_rate();
    log_line("qv_pix8 profile: command: calls, refused, total and slowest time in microseconds");
    for (int k = 0; k < cmd_count; k++) {
        const command_profile &p = profile[k];
        if (p.calls == 0)
            continue;
        log_text t;
        t.len = 0;
        t.text[0] = 0;
        put_str(t, "qv_pix8 profile: ");
        put_str(t, command_name(static_cast<command_id>(k)));
        put_str(t, ": ");
        put_uint(t, p.calls);
        put_str(t, " calls, ");
        put_uint(t, p.refused);
        put_str(t, " refused, ");
        put_uint(t, micros(p.total, rate));
        put_str(t, " us total, ");
        put_uint(t, micros(p.slowest, rate));
        put_str(t, " us slowest");
        log_line(t.text);
    }
}
