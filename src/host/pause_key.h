// The Pause key, as every host sends it: a PC keyboard gives its whole sequence
// (E1 1D 45 E1 9D C5) on the press and nothing on the release.
#pragma once

#include "machine/key_event.h"

// The six bytes as one raw event (retrace 0, stamped by the caller).
KeyEvent pauseKeyEvent();
