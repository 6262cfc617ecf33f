// The program under Node.js: the headless host's command line with its outputs, byte for byte
// those of the native build. PNG files need libpng, which this build does without.
//
// Node.js runs JavaScript on one thread: a signal listener runs only when the program hands the
// event loop its turn. So main only begins the run; the JavaScript side (node_driver.js) then
// steps it in batches, one per turn of the event loop, and its SIGHUP, SIGINT and SIGTERM
// listeners note the signal for the next step to stop at, so the run finishes its outputs as
// the native build does.
#include <emscripten.h>

#include <cstdio>
#include <cstdlib>

#include "app/options.h"
#include "app/run.h"
#include "app/stop_signals.h"

namespace {

// clang-format off
EM_JS(void, nodeDriveRun, (), { Module.driveRun(); });
// clang-format on

}  // namespace

extern "C" {

// One batch: at most `steps` steps of the program. -1 while the run goes on, else its exit code
// (its outputs finished).
EMSCRIPTEN_KEEPALIVE int quorven_node_steps(int steps) {
    int code = 0;
    return continueRun(steps, code) ? -1 : code;
}

// A signal the JavaScript side heard: the run stops at its next step.
EMSCRIPTEN_KEEPALIVE void quorven_node_signal(int signal) {
    noteStopSignal(signal);
}

// The end: standard output and error flushed as exit flushes them, and the process gone.
EMSCRIPTEN_KEEPALIVE void quorven_node_exit(int code) {
    std::exit(code);
}

}  // extern "C"

int main(int argc, char** argv) {
    Options options;
    std::string error;
    if (parseOptions(argc, argv, options, error)) {
        const char* fault = nullptr;
        if (!options.screenshots.empty())
            fault = "--screenshot needs the native build (this one writes no PNG files)";
        else if (!options.exportDirectory.empty())
            fault = "--export-data needs the native build (this one writes no PNG files)";
        else if (!options.headless && !options.help && !options.version)
            fault = "this build runs --headless only: the window needs the native build";
        if (fault) {
            std::fprintf(stderr, "quorven: %s\n", fault);
            return 2;
        }
    }
    int code = 0;
    if (!beginRun(argc, argv, code)) return code;
    nodeDriveRun();
    emscripten_exit_with_live_runtime();
}
