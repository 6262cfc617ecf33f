// Notices the display going away under the window: the X server's connection broken (the server
// ended, `xdotool windowkill`) or the window destroyed by another client. Xlib would otherwise
// print its own lines and end the process with exit code 1 in the middle of a call, leaving
// every capture unfinished; here the fault is only noted, so that the window host can end the
// run as a closed window does. Other video drivers are left as they are.
//
// While the window opens, the video drivers cannot be returned to once the connection is gone
// (an OpenGL driver may go on to use the replies it never got), nor while it is shown or hidden
// (SDL waits there for the display's answer, for ever once it is gone): then the handler set
// with `watchOpening` is called at once, from inside the failed call, and must end the process.
#pragma once

struct SDL_Window;

// Starts watching, before the display is opened (on X11; elsewhere nothing).
void watchDisplay();
// From now on an error about `window` means that it is gone (again after anything that may have
// made the window anew, as an OpenGL renderer does).
void watchWindow(SDL_Window* window);
// While the window opens, shows or hides: `lost` is called when the display goes away, and ends
// the process (also on a crash inside a video driver after the loss). Null: a loss is only
// noted.
void watchOpening(void (*lost)());
// True once the display or the window is gone: no SDL video call may be made after it.
bool displayGone();
