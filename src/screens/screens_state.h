// Everything the screens room keeps.
#pragma once

#include "screens/big_text.h"
#include "screens/status_line.h"

struct ScreensState {
    StatusLine statusLine;
    BigTextState bigText;
};
