// The trace: JSON Lines, one object per pass of the frame loop, written at the end of the pass.
#pragma once

#include <cstdio>
#include <string>

struct Game;

// One pass as a JSON object with its newline.
std::string formatTraceLine(const Game& game);
// The pass observer that writes each pass to a FILE* (the context).
void writeTracePass(void* file, const Game& game);
