/* replay.h: qv_play RECORDING, a folder the checked DLL recorded into
 * (QV_PIX8_RECORD): its script run call by call, stopping at the first
 * call whose result or screen differs from the recording. */
#ifndef QV_PLAY_REPLAY_H
#define QV_PLAY_REPLAY_H

/* is_recording: path is a folder. */
bool is_recording(const char *path);

/* replay_folder: the exit status of qv_play: 0 a clean replay, ended by a
 * line with the number of calls and screens checked; 1 a script that
 * cannot be read; 2 a bad script, nothing run; 3 an instruction that could
 * not be carried out; 4 a DLL that cannot be loaded; 5 a call that differs
 * from the recording. steps_out: the page of pictures, or null. */
int replay_folder(const char *dir, const char *dll, const char *out_dir, const char *steps_out, int steps_max);

#endif
