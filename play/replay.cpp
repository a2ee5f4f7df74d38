/* replay.cpp: a recording's script, read twice: once to check every line,
 * once to run each as it is read, so that a run of a million calls needs no
 * more memory than one line. */
#include "replay.h"

#include <windows.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "fault.h"
#include "replay_check.h"
#include "run.h"
#include "script.h"
#include "steps_page.h"

bool is_recording(const char *path)
{
    const DWORD a = GetFileAttributesA(path);
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

static char *read_all(const char *path)
{
    FILE *f = fopen(path, "rb");
    if (!f)
        return nullptr;
    fseek(f, 0, SEEK_END);
    const long size = ftell(f);
    fseek(f, 0, SEEK_SET);
    char *text = size >= 0 ? (char *)malloc((size_t)size + 1) : nullptr;
    if (text && fread(text, 1, (size_t)size, f) != (size_t)size) {
        free(text);
        text = nullptr;
    }
    fclose(f);
    if (text)
        text[size] = 0;
    return text;
}

/* each_line: parses every line; with run, runs each good one at once.
 * The errors counted, or the status of the first instruction that stops. */
static int each_line(const char *text, bool run, int *errors)
{
    parse_state p;
    parse_begin(&p);
    static op o;
    int line = 0;
    for (const char *at = text; *at;) {
        const char *end = strchr(at, '\n');
        if (!end)
            end = at + strlen(at);
        line++;
        if (parse_text_line(&p, at, end, line, &o) && run) {
            const int status = run_op(&o);
            if (status)
                return status;
        }
        at = *end ? end + 1 : end;
    }
    *errors = p.errors;
    return 0;
}

int replay_folder(const char *dir, const char *dll, const char *out_dir, const char *steps_out, int steps_max)
{
    char path[MAX_PATH];
    snprintf(path, sizeof path, "%s/script.qvs", dir);
    char *text = read_all(path);
    if (!text) {
        fprintf(stderr, "cannot read %s\n", path);
        return 1;
    }
    int errors = 0;
    each_line(text, false, &errors);
    if (errors > 0) {
        fprintf(stderr, "%s: %d bad line%s, nothing run\n", path, errors, errors > 1 ? "s" : "");
        free(text);
        return 2;
    }
    if (!load_commands(dll)) {
        free(text);
        return 4;
    }
    fault_guard();
    if (steps_out && !steps_begin(steps_out, steps_max)) {
        fprintf(stderr, "cannot make the folder %s\n", steps_out);
        free(text);
        return 3;
    }
    const run_options options = {out_dir, dir, true};
    run_setup(&options);
    const int status = each_line(text, true, &errors);
    run_end();
    free(text);
    if (!steps_finish(dir))
        fprintf(stderr, "cannot write %s/index.html\n", steps_out);
    if (status == 0)
        printf("replay: %u calls and %u screens checked, every result and every screen byte as recorded\n",
               run_calls(), replay_checked());
    else if (status == 5)
        printf("replay: stopped at the first difference, after %u calls and %u screens checked\n", run_calls(),
               replay_checked());
    fflush(stdout);
    return status;
}
