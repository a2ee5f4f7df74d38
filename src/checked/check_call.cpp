/* check_call.cpp: the command table's facts the checked layer logs by. */
#include "check_call.h"

#include "../base/result.h"

// Builds one row of facts per command from the shared command list and uses it to answer lookups
// and to print a call. Rows are found by command_id, so their order must match its values.
struct command_facts {
    const char *name;
    uint8_t pointers; /* bit k: word k + 1 carries an address */
    int32_t refused;
};

#define QV_POINTER_BIT(p, k) ((p) != ptr_none ? 1u << (k) : 0u)
static const command_facts facts[cmd_count] = {
#define QV_COMMAND_ROW(ordinal, name, stem, group, p1, p2, p3, p4, refused) \
    {#name, QV_POINTER_BIT(p1, 0) | QV_POINTER_BIT(p2, 1) | QV_POINTER_BIT(p3, 2) | QV_POINTER_BIT(p4, 3), refused},
#include "qv_commands.inc"
#undef QV_COMMAND_ROW
};

const char *command_name(command_id cmd) { return facts[cmd].name; }

int32_t command_refusal(command_id cmd) { return facts[cmd].refused; }

void put_call(log_text &t, const check_call &c)
{
    put_str(t, facts[c.cmd].name);
    put_str(t, "(");
    for (int k = 0; k < 4; k++) {
        if (k)
            put_str(t, ", ");
        // With words 1 and 4 as addresses, pointers is 1 | 8 = 9, so k = 0 and 3 print in hex.
        if (facts[c.cmd].pointers & (1u << k))
            put_hex(t, static_cast<uint32_t>(c.w[k]));
        else
            put_int(t, c.w[k]);
    }
    put_str(t, ")");
}
