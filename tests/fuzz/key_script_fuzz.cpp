// libFuzzer target for the key-script parser: any bytes must parse or be refused with a line,
// and a parsed script must print and read back as the same events.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/key_script.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<KeyEvent> events;
    KeyScriptError error;
    if (!parseKeyScript(text, events, error)) {
        if (error.line < 1 || error.fault.empty()) std::abort();
        return 0;
    }
    std::string recorded;
    for (const KeyEvent& event : events)
        recorded += formatKeyEvent(event);
    std::vector<KeyEvent> again;
    if (!parseKeyScript(recorded, again, error) || again.size() != events.size()) std::abort();
    for (std::size_t i = 0; i < events.size(); ++i) {
        if (again[i].retrace != events[i].retrace || again[i].length != events[i].length)
            std::abort();
        for (int b = 0; b < events[i].length; ++b)
            if (again[i].bytes[b] != events[i].bytes[b]) std::abort();
    }
    return 0;
}
