// The program as the command line runs it: options checked, files opened, the host built, the
// game run until it ends, captures finished. Returns the exit code.
#pragma once

int runProgram(int argc, char** argv);

// The same run in parts, for a driver that gives its event loop a turn between batches of steps
// (the Node.js build, where signal handlers run only then). beginRun does everything before the
// first step: false when the run has already ended (--help, a fault of the command line), with
// its exit code. continueRun runs at most `steps` steps of the program: false once the run has
// ended and its outputs are finished, with the exit code. A stop asked for between two steps
// (noteStopSignal, app/stop_signals.h) ends the run at the next.
bool beginRun(int argc, char** argv, int& code);
bool continueRun(int steps, int& code);
