// The trace: JSON Lines, one object per pass of the frame loop, written at the end of the pass.
#pragma once

#include <string>

struct Game;
struct OutputFile;

// One pass as a JSON object with its newline, in place of what `out` held (its room is kept).
void formatTraceLine(const Game& game, std::string& out);

// The trace of a run: where the passes go and the line each is formatted into, kept for the run
// so that a pass allocates nothing once the line has grown to its length.
struct TraceWriter {
    OutputFile* output = nullptr;
    std::string line;
};
// The pass observer that writes each pass; its context is a TraceWriter.
void writeTracePass(void* writer, const Game& game);
