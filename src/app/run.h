// The program as the command line runs it: options checked, files opened, the host built, the
// game run until it ends, captures finished. Returns the exit code.
#pragma once

int runProgram(int argc, char** argv);
