/* check_recording_files.cpp: the recording's folder and its files. */
#include "check_recording_files.h"

#include <string.h>

#include "check_log.h"
#include "../plat/plat.h"

// Holds the one recording's state in rec and writes its files: the script, the changes and one
// file per capture. recording_open fills rec, and close_all zeroes it again, which also turns
// recording off. Script, change and capture bytes go through write_out, which counts them and
// stops the recording at the first failed write. Callers therefore have to give up once a write or
// bound_holds answers false, because the handles are gone by then.
enum { dir_room = 400, path_room = 520, capture_header = 16, stop_room = 160 };

struct recorder {
    bool on;
    plat_handle script, changes;
    char dir[dir_room];
    // Both in bytes: written adds up the script, the changes and the captures.
    uint64_t written, bound;
    uint32_t calls;    /* call lines written: the tag of their changes */
    uint32_t captures; /* capture files written */
};
static recorder rec;

// Set only while a call is being recorded, so that say can name that call; null at load and at
// close.
static const check_call *now_call;

void recording_in_call(const check_call *c) { now_call = c; }

bool recording_on(void) { return rec.on; }

uint32_t calls_written(void) { return rec.calls; }

static void say(msg_kind kind, const char *what, const char *detail)
{
    log_text t;
    log_start(t, kind, now_call ? now_call->caller : 0);
    if (now_call) {
        put_call(t, *now_call);
        put_str(t, ": ");
    }
    put_str(t, what);
    put_str(t, detail);
    log_message(t);
}

// Also clears rec.dir and rec.calls, so a message that needs them is built first.
static void close_all(void)
{
    if (rec.script)
        plat_file_close(rec.script);
    if (rec.changes)
        plat_file_close(rec.changes);
    screens_forget();
    rec = recorder();
}

void recording_stop(msg_kind kind, const char *why)
{
    log_text t;
    t.len = 0;
    t.text[0] = 0;
    put_str(t, "# the recording stops here: ");
    put_str(t, why);
    put_str(t, "\n");
    if (t.len > stop_room)
        t.len = stop_room;
    // Written directly, not through write_out, which would call back into recording_stop when the
    // write fails.
    plat_file_write(rec.script, t.text, t.len);
    t.len = 0;
    t.text[0] = 0;
    put_str(t, "the recording into ");
    put_str(t, rec.dir);
    put_str(t, " stops after ");
    put_uint(t, rec.calls);
    put_str(t, " calls: ");
    put_str(t, why);
    say(kind, t.text, "");
    close_all();
}

static bool write_out(plat_handle f, const void *data, uint32_t n)
{
    if (plat_file_write(f, data, n)) {
        rec.written += n;
        return true;
    }
    recording_stop(msg_record_ends, "a write failed (is the disk full?)");
    return false;
}

void script_out(const void *data, uint32_t n) { write_out(rec.script, data, n); }

void write_call(const char *lines, uint32_t n, const uint8_t *delta, uint32_t delta_len)
{
    // Counted before writing, to match end_call, which tagged the changes with calls_written() +
    // 1.
    rec.calls++;
    // The changes are skipped after a failed script write, as rec.changes is already closed and
    // cleared.
    if (write_out(rec.script, lines, n) && delta_len > 0)
        write_out(rec.changes, delta, delta_len);
}

bool bound_holds(uint64_t more)
{
    // Keeps stop_room bytes free for the closing line. With a bound of 1048576 and 1048000
    // written, 416 more bytes fit and 417 end the recording. end_call asks for capture, lines and
    // changes together, before writing any of them.
    if (rec.written + more + stop_room <= rec.bound)
        return true;
    log_text l;
    l.len = 0;
    l.text[0] = 0;
    put_str(l, "it reached its bound of ");
    put_uint(l, rec.bound >> 20);
    put_str(l, " MiB (QV_PIX8_RECORD_LIMIT)");
    recording_stop(msg_record_bound, l.text);
    return false;
}

// out needs path_room bytes; a folder of at most 399 characters, the backslash and the names used
// here fit.
static void file_path(char *out, const char *name)
{
    log_text t;
    t.len = 0;
    t.text[0] = 0;
    put_str(t, rec.dir);
    put_str(t, "\\");
    put_str(t, name);
    memcpy(out, t.text, t.len + 1);
}

static uint64_t read_limit(void)
{
    char v[16];
    const uint32_t n = plat_get_env("QV_PIX8_RECORD_LIMIT", v, sizeof v);
    uint64_t mib = 0;
    // At most 15 digits get through, so mib cannot overflow 64 bits.
    bool ok = n > 0 && n < sizeof v;
    for (uint32_t i = 0; ok && i < n; i++) {
        ok = v[i] >= '0' && v[i] <= '9';
        mib = mib * 10 + static_cast<uint64_t>(v[i] - '0');
    }
    ok = ok && mib >= 1 && mib <= 1048576;
    if (n > 0 && !ok)
        say(msg_record_limit, "QV_PIX8_RECORD_LIMIT is not a number of MiB from 1 to 1048576; the bound stays at 256 MiB",
            "");
    // MiB to bytes: 256 becomes 268435456. The largest limit gives 2^40, hence the 64-bit type.
    return (ok ? mib : static_cast<uint64_t>(record_default_mib)) << 20;
}

void recording_open(void)
{
    rec = recorder();
    const uint32_t n = plat_get_env("QV_PIX8_RECORD", rec.dir, sizeof rec.dir);
    if (n == 0)
        return;
    if (n >= sizeof rec.dir) {
        rec = recorder();
        say(msg_record_folder, "the folder QV_PIX8_RECORD names is longer than 399 characters; nothing is recorded", "");
        return;
    }
    rec.bound = read_limit();
    char path[path_room];
    if (plat_make_dir(rec.dir)) {
        file_path(path, "script.qvs");
        rec.script = plat_file_create(path);
        file_path(path, "changes.bin");
        rec.changes = rec.script ? plat_file_create(path) : 0;
    }
    // One test covers all three failures, since changes stays 0 when the folder or the script
    // could not be made.
    if (!rec.changes) {
        char dir[dir_room];
        // Copied because close_all clears rec.dir before say uses the name.
        memcpy(dir, rec.dir, sizeof dir);
        close_all();
        say(msg_record_folder, "nothing is recorded: cannot write into ", dir);
        return;
    }
    // Set before the heads are written: a failed write resets rec, and setting it afterwards would
    // turn on a recording without files.
    rec.on = true;
    static const char head[] = "# qv_pix8 recording: qv_play replays this folder call by call\nchanges changes.bin\n";
    static const uint8_t changes_head[8] = {'Q', 'V', 'C', 'H', 1, 0, 0, 0};
    if (write_out(rec.script, head, sizeof head - 1))
        write_out(rec.changes, changes_head, sizeof changes_head);
}

void recording_close(void)
{
    if (!rec.on)
        return;
    log_text t;
    t.len = 0;
    t.text[0] = 0;
    put_str(t, "# the end of the recording: ");
    put_uint(t, rec.calls);
    put_str(t, " calls, ");
    put_uint(t, rec.captures);
    put_str(t, " captures\n");
    // If this write fails, recording_stop has already closed everything, and close_all below finds
    // no handles left.
    write_out(rec.script, t.text, t.len);
    close_all();
}

/* capture_name: "screen-000012.qvsc" for the twelfth capture. */
static void capture_name(char *out, uint32_t k)
{
    memcpy(out, "screen-000000.qvsc", capture_name_room - 1);
    out[capture_name_room - 1] = 0;
    // The digits sit at positions 7 to 12 and are filled from the right: 12 puts '2' at 12, '1' at
    // 11 and zeros before them.
    for (int i = 12; i >= 7; i--, k /= 10)
        out[i] = static_cast<char>('0' + k % 10);
}

// The same number write_capture uses next, so the load-screen line names the file that is then
// written.
void next_capture_name(char *out) { capture_name(out, rec.captures + 1); }

// Must equal what write_capture writes, as end_call checks the bound with it: a 100 x 50 screen
// takes 16 + 1024 + 5000 = 6040 bytes.
uint64_t capture_size(const tracked *t) { return capture_header + table_bytes + pixel_count(t); }

/* write_capture: the screen's copy as a capture file: "QVSC", version 1,
 * width and height (32-bit little-endian), then the 1024 bytes of the
 * colour table and the pixels in memory order. */
bool write_capture(const tracked *t)
{
    char name[capture_name_room], path[path_room];
    capture_name(name, rec.captures + 1);
    file_path(path, name);
    const plat_handle f = plat_file_create(path);
    if (!f) {
        recording_stop(msg_record_ends, "a capture file cannot be made");
        return false;
    }
    const uint32_t head[4] = {0x43535651u /* "QVSC" */, 1, static_cast<uint32_t>(t->width),
                              static_cast<uint32_t>(t->height)};
    // The copy holds the colour table with the pixels right behind it, so one write covers both.
    const bool ok = write_out(f, head, sizeof head) && write_out(f, t->copy, table_bytes + pixel_count(t));
    // Closed here on either outcome, because f is not in rec and close_all does not know it.
    plat_file_close(f);
    rec.captures += ok;
    return ok;
}
