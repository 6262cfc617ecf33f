// Signals that end a run cleanly. SIGHUP (the terminal gone), SIGINT and SIGTERM only set a flag;
// the run stops between two steps of the program and finishes its outputs. SIGPIPE and SIGXFSZ
// are ignored, so that a write to a pipe nobody reads any more, or past the file size limit
// (ulimit -f), fails as a write of that output (EPIPE, EFBIG) instead of killing the program with
// its outputs unfinished. This is the one file that knows POSIX signals: without them (a build
// for Node.js, where Node's own listeners hear the signals and note them here) the functions do
// nothing.
#pragma once

// From now on SIGHUP, SIGINT and SIGTERM are noted, not fatal.
void watchStopSignals();
// SIGHUP alone (the window, where SDL makes SIGINT and SIGTERM a closed window).
void watchHangUpSignal();
// The first of them received since, or 0.
int stopSignal();
// The Node.js build: a stop signal the JavaScript side heard, noted for stopSignal.
void noteStopSignal(int signal);
// The name of a signal for a message ("SIGINT").
const char* signalName(int signal);
// Writes to closed pipes and past the file size limit fail instead of killing the program.
void ignoreWriteSignals();
