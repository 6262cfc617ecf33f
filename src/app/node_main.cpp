// The program under Node.js: the headless host's command line with its outputs, byte for byte
// those of the native build. PNG files need libpng, which this build does without.
#include <cstdio>

#include "app/options.h"
#include "app/run.h"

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
    return runProgram(argc, argv);
}
