// Whether the window's display has a graphics card to draw with, told without making an OpenGL
// context: making one loads the OpenGL library and, where there is no card, a software
// rasteriser with its threads and tens of megabytes, only for the window host to draw in
// software all the same. On X11 a display without direct rendering (no DRI2, DRI3 or NVIDIA's
// GLX) has no card for this program; SDL_RENDER_DRIVER=software, or LIBGL_ALWAYS_SOFTWARE, says
// so too. Elsewhere (Wayland, a console) the renderer is made and asked, as before.
#pragma once

struct SDL_Window;

// True when the picture is to be drawn in software, with no renderer made at all.
bool drawsWithoutGraphicsCard(SDL_Window* window);
