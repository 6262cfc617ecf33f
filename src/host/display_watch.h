// Notices the display going away under the window: the X server's connection broken (the server
// ended, `xdotool windowkill`) or the window destroyed by another client. Xlib would otherwise
// print its own lines and end the process with exit code 1 in the middle of a call, leaving
// every capture unfinished; here the fault is only noted, so that the window host can end the
// run as a closed window does. Other video drivers are left as they are.
#pragma once

struct SDL_Window;

// Starts watching the display of `window` (on X11; elsewhere nothing).
void watchDisplay(SDL_Window* window);
// True once the display or the window is gone: no SDL video call may be made after it.
bool displayGone();
