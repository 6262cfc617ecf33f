// Key scripts: text, one event a line, '#' starts a comment.
//   R +KEY          press KEY at the start of retrace R
//   R -KEY          release it
//   R bytes XX,...  send raw scan-code bytes
// KEY is one of esc ctrl alt space lshift rshift kp8 kp2 kp4 kp6 rctrl ralt up down left right
// or sc:XX. Retraces must not decrease; events of one retrace are sent in file order.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "machine/key_event.h"

struct KeyScriptError {
    int line = 0;
    std::string fault;
};

// Parses a whole script; on the first fault returns false and fills `error`.
bool parseKeyScript(const std::string& text, std::vector<KeyEvent>& events, KeyScriptError& error);
// One line of a recording, with its newline.
std::string formatKeyEvent(const KeyEvent& event);
