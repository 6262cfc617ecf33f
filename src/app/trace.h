// The trace: JSON Lines, one object per pass of the frame loop, written at the end of the pass.
#pragma once

#include <string>

struct Game;

// One pass as a JSON object with its newline.
std::string formatTraceLine(const Game& game);
// The pass observer that writes each pass to an OutputFile (the context).
void writeTracePass(void* output, const Game& game);
