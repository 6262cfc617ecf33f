// libFuzzer target for the command-line parser: the input, split at NUL bytes, is the argument
// list. Any list must parse or be refused with one printable line, and a parsed list must give
// outputs that each name a file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/options.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> words(1, "quorven");
    words.emplace_back();
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0)
            words.emplace_back();
        else
            words.back() += static_cast<char>(data[i]);
    }
    std::vector<const char*> argv;
    for (const std::string& word : words)
        argv.push_back(word.c_str());
    argv.push_back(nullptr);
    Options options;
    std::string error;
    if (!parseOptions(static_cast<int>(words.size()), argv.data(), options, error)) {
        if (error.empty() || error.size() > 400) std::abort();
        for (unsigned char c : error)
            if (c < 0x20 || c == 0x7F) std::abort();  // escaped, never raw
        return 0;
    }
    if (!options.exportDirectory.empty() && words.size() != 3) std::abort();
    for (const NamedOutput& output : outputsOf(options))
        if (output.path.empty() || output.option.substr(0, 2) != "--") std::abort();
    if (options.frames > MAX_OPTION_RETRACE) std::abort();
    return 0;
}
