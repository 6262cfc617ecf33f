// Register scripts: the chip's plain-text input format, one item a line. `@N` moves to sample
// position N (every sample before N is generated), `RR VV` writes hex value VV to hex register RR
// before the sample at the current position, `status` reads the status byte there, `end N`
// generates up to sample N and stops. `#` starts a comment.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "opl2/ym3812.h"

enum class ScriptItemKind : std::uint8_t { WRITE, STATUS };

struct ScriptItem {
    std::uint64_t position = 0;  // the sample the item comes before
    ScriptItemKind kind = ScriptItemKind::WRITE;
    std::uint8_t reg = 0;
    std::uint8_t value = 0;
};

struct RegisterScript {
    std::vector<ScriptItem> items;  // in script order, positions never decreasing
    std::uint64_t end = 0;          // samples in all
};

struct ScriptStatus {
    std::uint64_t position;
    std::uint8_t status;
};

// Parses a script; on a fault returns false with "line N: what" in `error`.
bool parseRegisterScript(std::string_view text, RegisterScript& script, std::string& error);

// Runs the script from a chip reset: fills `samples` with script.end samples and `statuses` with
// the value of each status item.
void runRegisterScript(const RegisterScript& script, std::vector<std::int16_t>& samples,
                       std::vector<ScriptStatus>& statuses);
