// The nine-channel reference tune's register script, which the chip and audio benchmarks play.
#pragma once

#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

#include "opl2/register_script.h"

// Reads 29_tune_9ch from the shared vectors; on failure marks the benchmark skipped and returns
// false.
inline bool loadReferenceTune(benchmark::State& state, RegisterScript& script) {
    std::ifstream in(QUORVEN_SHARED_DIR "/opl2/vectors/29_tune_9ch.txt");
    if (!in) {
        state.SkipWithError("no vectors");
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    std::string error;
    if (!parseRegisterScript(text.str(), script, error)) {
        state.SkipWithError(error.c_str());
        return false;
    }
    return true;
}
