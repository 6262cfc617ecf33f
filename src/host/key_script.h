// Key scripts: text, one event a line, '#' starts a comment.
//   R +KEY          press KEY at the start of retrace R
//   R -KEY          release it
//   R bytes XX,...  send raw scan-code bytes
// KEY is one of esc ctrl alt space lshift rshift kp8 kp2 kp4 kp6 rctrl ralt up down left right
// or sc:XX (a make code, 00 to 7F). A bytes event sends at most 16 bytes. Retraces must not
// decrease; events of one retrace are sent in file order. A UTF-8 byte-order mark at the start
// is passed over.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "machine/key_event.h"
#include "machine/keyboard_controller.h"

// Limits that keep an endless or hostile input (/dev/zero, a runaway generator) from eating the
// memory: a script is at most 64 MiB, a line at most 4 KiB.
constexpr std::size_t KEY_SCRIPT_MAX_BYTES = std::size_t{64} << 20;
constexpr std::size_t KEY_SCRIPT_MAX_LINE = 4096;

// The keyboard controller's buffer takes the bytes of one retrace at once; the program takes
// them one interrupt each, some 2,900 in a retrace period. A script may send half the buffer in
// one retrace: so much is always taken before the next, and the other half keeps room for what
// the host sends itself (every key that can be held released, 128 plain and 256 prefixed ones,
// and its Esc). More would be lost in the buffer, so it is refused.
constexpr std::size_t HOST_KEY_BYTES = 128 * 1 + 256 * 2 + 1;
constexpr std::size_t KEY_SCRIPT_BYTES_PER_RETRACE = KEYBOARD_BUFFER_SIZE / 2;
static_assert(KEY_SCRIPT_BYTES_PER_RETRACE + HOST_KEY_BYTES <= KEYBOARD_BUFFER_SIZE);

struct KeyScriptError {
    int line = 0;  // 0: the script as a whole
    std::string fault;
};

// Reads a script one line at a time (the line's text without its newline).
struct KeyScriptParser {
    std::vector<KeyEvent> events;
    int line = 0;
    std::size_t bytesRead = 0;
    std::uint64_t lastRetrace = 0;
    std::size_t retraceBytes = 0;  // key bytes sent at lastRetrace so far
};
// Takes the next line; on a fault returns false and fills `error`.
bool parseKeyScriptLine(KeyScriptParser& parser, std::string_view line, KeyScriptError& error);

// Parses a whole script; on the first fault returns false and fills `error`.
bool parseKeyScript(std::string_view text, std::vector<KeyEvent>& events, KeyScriptError& error);
// Reads the script file `path` (or any stream: a pipe, /dev/stdin) as it comes, stopping at the
// first fault, so that an endless input ends in a refusal within a line's worth of memory.
// A file that cannot be read is a fault of line 0 naming the reason.
bool readKeyScript(const std::string& path, std::vector<KeyEvent>& events, KeyScriptError& error);
// One line of a recording, with its newline.
std::string formatKeyEvent(const KeyEvent& event);
